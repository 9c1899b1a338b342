#include "data/util/package_files.hpp"

#include <algorithm>

#include "data/util/utf8.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/content_files.hpp"
#include "engine/platform/paths.hpp"

namespace GF {

std::optional<std::string> ReadPackageText(const std::filesystem::path& root, std::string_view relativePath) {
  std::filesystem::path full = root / std::filesystem::path(std::string(relativePath));
  if (!eng::Paths::IsSafeRelativePath(relativePath)) {
    eng::Log::Error("error : " + full.string() + " (the path leaves the data folder)");
    return std::nullopt;
  }
  eng::ReadResult read = eng::ReadTextFile(full);
  if (!read.ok) {
    eng::Log::Error("error : " + full.string());
    return std::nullopt;
  }
  return std::move(read.text);
}

TextPosition PositionOfByte(std::string_view text, size_t byte) {
  const size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());  // index of that byte
  TextPosition at;
  const size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // an editor's UTF-8 mark is no character
  for (size_t i = start; i < end; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++at.column;  // continuation bytes belong to the character before them
    }
  }
  return at;
}

std::string JsonProblem(std::string_view text, const std::exception& e) {
  if (const auto* parse = dynamic_cast<const eng::Json::parse_error*>(&e)) {
    // The parser's text starts with its own counts ("[json...] parse error at line 1, column 9: ");
    // ours count characters, so only the reason after that prefix is kept.
    std::string_view what = parse->what();
    const size_t prefix = what.find("parse error");
    const size_t colon = prefix == std::string_view::npos ? prefix : what.find(": ", prefix);
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    const TextPosition at = PositionOfByte(text, parse->byte);
    return " line " + std::to_string(at.line) + " column " + std::to_string(at.column) + ": " +
           EscapeInvalidUtf8(what);
  }
  std::string_view what = e.what();
  if (what.starts_with(": ")) what.remove_prefix(2);  // a wrong kind at the top level has no member path
  return ": " + EscapeInvalidUtf8(what);
}

namespace package_detail {

std::string Failure(const std::filesystem::path& root, std::string_view relativePath, const std::string& problem,
                    bool alreadyLogged) {
  if (!alreadyLogged) eng::Log::Error((root / std::filesystem::path(std::string(relativePath))).string() + problem);
  return std::string(relativePath) + problem;
}

}  // namespace package_detail

}  // namespace GF
