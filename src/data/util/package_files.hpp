// Whole-file reads of the read-only package folder (or any folder laid out like it), with the
// game's one error line for a file that cannot be read: "error : " + the full path.
#pragma once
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

}  // namespace GF
