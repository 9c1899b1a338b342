// Whole-file reads of the read-only package folder (or any folder laid out like it), with the
// game's one error line for a file that cannot be read: "error : " + the full path.
#pragma once
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/store/json_record.hpp"

namespace GF {

// The text of root/relativePath, or nothing (after the error line) when it cannot be read or
// the path would leave root.
std::optional<std::string> ReadPackageText(const std::filesystem::path& root, std::string_view relativePath);

// The record in that file, or nothing: an unreadable file gives the error line, an empty file
// nothing, malformed JSON a warning naming the file.
template <class T>
std::optional<T> ReadPackageJson(const std::filesystem::path& root, std::string_view relativePath) {
  auto text = ReadPackageText(root, relativePath);
  if (!text) return std::nullopt;
  return FromJson<T>(*text, (root / std::filesystem::path(std::string(relativePath))).string());
}

// Line and column (both from 1, the column in characters) of a 1-based byte position, the
// position the JSON parser reports; a position past the end points just after the last byte.
struct TextPosition {
  int line = 1;
  int column = 1;
};
TextPosition PositionOfByte(std::string_view text, size_t byte);

// Why the text of a package file is not a T, to follow its name: " line L column C: reason"
// for malformed JSON, ": member: reason" for a member of the wrong kind.
std::string JsonProblem(std::string_view text, const std::exception& e);

// A design-data record read from the package, or the line that says why it is absent:
// the package-relative path, then the problem ("GameData/Config.json line 3 column 5: ...").
template <class T>
struct PackageRecord {
  std::optional<T> value;
  std::string error;  // empty when read
};

// Reads and parses one design-data file. Every failure is logged at error level once, naming
// the full path (an unreadable file by ReadPackageText's own line); an empty file is a failure.
template <class T>
PackageRecord<T> ReadPackageRecord(const std::filesystem::path& root, std::string_view relativePath);

namespace package_detail {
// Logs the failure (a problem as JsonProblem gives it) with the full path and gives the report
// line with the relative one.
std::string Failure(const std::filesystem::path& root, std::string_view relativePath, const std::string& problem,
                    bool alreadyLogged);
}  // namespace package_detail

template <class T>
PackageRecord<T> ReadPackageRecord(const std::filesystem::path& root, std::string_view relativePath) {
  PackageRecord<T> result;
  auto text = ReadPackageText(root, relativePath);
  if (!text) {
    result.error = package_detail::Failure(root, relativePath, ": the file cannot be read", true);
    return result;
  }
  if (text->empty()) {
    result.error = package_detail::Failure(root, relativePath, ": empty file", false);
    return result;
  }
  try {
    result.value = FromJsonValue<T>(eng::Json::parse(*text));
  } catch (const std::exception& e) {
    result.error = package_detail::Failure(root, relativePath, JsonProblem(*text, e), false);
  }
  return result;
}

}  // namespace GF
