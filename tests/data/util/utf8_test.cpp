// Which bytes are well-formed UTF-8, and how the others are shown in error lines.
#include "data/util/utf8.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, FirstInvalidByteAndItsEscapedForm) {
  // Offsets are counted in bytes, not characters: 驾 takes three bytes, so the sequence cut short
  // after it starts at 3. Every byte of a bad sequence is escaped by itself. The literal "a\x80"
  // "b" is split because a hex escape would otherwise take the b as one more digit.
  struct Case {
    const char* name;
    std::string_view text;
    size_t firstInvalid;  // npos: valid
    const char* shown;
  } cases[] = {
      {"ascii and Chinese", "abc 驾校", std::string_view::npos, "abc 驾校"},
      {"four bytes", "\xF0\x9F\x9A\x97", std::string_view::npos, "\xF0\x9F\x9A\x97"},
      {"FF FE", "ok \xFF\xFE", 3, "ok \\xFF\\xFE"},
      {"lone continuation", "a\x80" "b", 1, "a\\x80b"},
      {"overlong slash", "\xC0\xAF", 0, "\\xC0\\xAF"},
      {"overlong three bytes", "\xE0\x80\xAF", 0, "\\xE0\\x80\\xAF"},
      {"surrogate", "\xED\xA0\x80", 0, "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, "\\xF4\\x90\\x80\\x80"},
      {"cut short at the end", "驾\xE6\xA0", 3, "驾\\xE6\\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GF::FirstInvalidUtf8(c.text), c.firstInvalid);
    EXPECT_EQ(GF::EscapeInvalidUtf8(c.text), c.shown);
    // The escaped text is plain ASCII in place of the bad bytes, so it has to pass the same check.
    EXPECT_TRUE(GF::IsValidUtf8(GF::EscapeInvalidUtf8(c.text)));
  }
}

}  // namespace
