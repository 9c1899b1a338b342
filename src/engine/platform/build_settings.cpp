/*
 * Reads the service settings and checks each entry's form before keeping it, so a malformed id
 * ends up empty and a malformed page is left out without spoiling the rest. A file that cannot be
 * read or is not an object gives settings with nothing filled in. Current() loads the default file
 * at first use and keeps that result until Install replaces it.
 */
#include "engine/platform/build_settings.hpp"

#include <optional>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/content_files.hpp"
#include "engine/platform/paths.hpp"

namespace eng {
namespace {
bool IsLowerHex(const std::string& s, size_t length) {
  if (s.size() != length) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Reads section.field as a string of lowercase hex of the given length; logs the entry, never its value.
std::string ReadHexId(const Json& root, const char* section, const char* field, size_t length,
                      const std::filesystem::path& file) {
  std::string where = QuotedPath(file) + ": entry " + section + "." + field;
  const Json* node = nullptr;
  // Presence and type are tested before each [], because indexing a const JSON object with an
  // absent key is undefined.
  if (root.contains(section) && root[section].is_object() && root[section].contains(field)) {
    node = &root[section][field];
  }
  if (!node || !node->is_string()) {
    Log::Error("Build settings " + where + " is missing or not a string");
    return {};
  }
  std::string value = node->get<std::string>();
  if (!IsLowerHex(value, length)) {
    Log::Error("Build settings " + where + " must be " + std::to_string(length) + " lowercase hexadecimal characters");
    return {};
  }
  return value;
}

// An empty optional means nothing was loaded or installed yet, which differs from loaded settings
// whose entries are empty.
std::optional<BuildSettings>& Slot() {
  static std::optional<BuildSettings> settings;
  return settings;
}
}  // namespace

bool IsHttpsUrl(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return false;
  char first = url[scheme.size()];
  if (first == '/' || first == '?' || first == '#' || first == '@') return false;
  // Read as unsigned char because a UTF-8 byte such as 0xC3 may be negative as plain char and
  // would then count as a control character.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

BuildSettings BuildSettings::Load(const std::filesystem::path& file) {
  BuildSettings out;
  ReadResult read = ReadTextFile(file);
  if (!read.ok) {
    Log::Error("Build settings: " + read.error);
    return out;
  }
  // The last argument turns exceptions off; bad text comes back as a discarded value.
  Json root = Json::parse(read.text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    Log::Error("Build settings: '" + file.string() + "' is not a JSON object");
    return out;
  }
  out.adsAppKey = ReadHexId(root, "ads", "appKey", 9, file);
  out.crashReportAppId = ReadHexId(root, "crashReport", "appId", 10, file);
  if (root.contains("pages") && root["pages"].is_object()) {
    for (const auto& [name, value] : root["pages"].items()) {
      if (value.is_string() && IsHttpsUrl(value.get<std::string>())) {
        out.pages[name] = value.get<std::string>();
      } else {
        Log::Error("Build settings '" + file.string() + "': page '" + name + "' is not an https address; ignored");
      }
    }
  }
  return out;
}

std::filesystem::path BuildSettings::DefaultFile() { return Paths::ContentDir() / "settings" / "services.json"; }

const BuildSettings& BuildSettings::Current() {
  if (!Slot()) Slot() = Load(DefaultFile());
  return *Slot();
}

void BuildSettings::Install(BuildSettings settings) { Slot() = std::move(settings); }

// The whole address must match a listed page, so an added query or trailing slash is refused. The
// form is checked here too, since installed settings do not pass through Load.
bool BuildSettings::IsAllowedPage(const std::string& url) const {
  if (!IsHttpsUrl(url)) return false;
  for (const auto& [name, page] : pages) {
    if (page == url) return true;
  }
  return false;
}

}  // namespace eng
