/*
 * Gives back the stored install id if its file holds a usable one, and otherwise makes a new id
 * and tries to save it. IsWellFormed decides whether the stored text counts, and NewId draws the
 * replacement. Failures to save are logged but never reach the caller, who gets an id either way.
 */
#include "engine/platform/install_id.hpp"

#include <fstream>
#include <random>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/platform/content_files.hpp"

namespace eng {
namespace {
constexpr size_t kIdLength = 32;

bool IsWellFormed(const std::string& id) {
  if (id.size() != kIdLength) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Each draw supplies up to eight digits, lowest four bits first: bits ending in 0x2f add 'f', then
// '2'. With 32-bit draws an id takes four of them.
std::string NewId() {
  std::random_device entropy;
  std::string id;
  const char* digits = "0123456789abcdef";
  while (id.size() < kIdLength) {
    unsigned int bits = entropy();
    for (int i = 0; i < 8 && id.size() < kIdLength; ++i, bits >>= 4) id.push_back(digits[bits & 0xf]);
  }
  return id;
}
}  // namespace

std::string LoadOrCreateInstallId(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    ReadResult read = ReadTextFile(file);
    std::string id = read.text;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    if (read.ok && IsWellFormed(id)) return id;
    Log::Warning("The install id file '" + file.string() + "' is unreadable or malformed; a new id is made");
  }
  std::string id = NewId();
  // The error code is not checked here: if the folder is missing, opening the temporary file fails
  // below and is reported there.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Written beside and renamed into place, so a crash never leaves half an id.
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << id << '\n';
    if (!out) {
      Log::Error("Cannot write the install id file '" + temp.string() + "'; the id lasts for this run only");
      return id;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) Log::Error("Cannot write the install id file '" + file.string() + "': " + ec.message());
  return id;
}

}  // namespace eng
