// Checks of UTF-8 text from design data and stored values: the JSON writer refuses invalid
// bytes, so text is checked where it enters and shown escaped in error lines.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace GF {

// Byte offset of the first byte that does not start a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points past U+10FFFF included), or npos when the text is valid.
size_t FirstInvalidUtf8(std::string_view text);
inline bool IsValidUtf8(std::string_view text) { return FirstInvalidUtf8(text) == std::string_view::npos; }

// The text with every byte of an ill-formed sequence written as \xHH, for log lines.
std::string EscapeInvalidUtf8(std::string_view text);

}  // namespace GF
