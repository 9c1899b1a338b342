/*
 * Reads a whole file into memory and reports open and read failures in the result; the content
 * variant checks its path first, then uses the same reader.
 */
#include "engine/platform/content_files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/platform/paths.hpp"

namespace eng {

ReadResult ReadTextFile(const std::filesystem::path& file) {
  ReadResult result;
  std::error_code ec;
  // On some systems a folder opens like a file and fails only when read, so it is told apart
  // first.
  if (std::filesystem::is_directory(file, ec)) {
    result.error = QuotedPath(file) + " is a folder, not a file";
    return result;
  }
  // Binary mode keeps line endings as they are in the file.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    result.error = "cannot open '" + file.string() + "': " + std::strerror(errno);
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    result.error = "error reading '" + file.string() + "'";
    return result;
  }
  result.ok = true;
  result.text = std::move(text).str();
  return result;
}

ReadResult ReadContentText(const std::string& relativePath) {
  if (!Paths::IsSafeRelativePath(relativePath)) {
    ReadResult refused;
    refused.error = "refused to read '" + relativePath + "': the path leaves the content folder";
    return refused;
  }
  return ReadTextFile(Paths::ContentDir() / relativePath);
}

}  // namespace eng
