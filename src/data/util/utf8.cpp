/*
 * Walks text one UTF-8 sequence at a time. Both public functions step by SequenceLength, whose 0
 * means ill-formed: one stops there, the other escapes a byte and goes on.
 */
#include "data/util/utf8.hpp"

#include <cstdint>

namespace GF {
namespace {

// Length of the well-formed sequence at text[at], or 0 when it is ill-formed.
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  // Bytes are compared unsigned, since a plain char may be negative from 0x80 up.
  const uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Checked before any later byte is read, so a sequence cut off by the end counts as ill-formed.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

}  // namespace

size_t FirstInvalidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}

std::string EscapeInvalidUtf8(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 0) {
      const auto b = static_cast<uint8_t>(text[at]);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
      // Only one byte is skipped, so a cut-off E2 82 becomes \xE2\x82 and a valid character after
      // it survives.
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace GF
