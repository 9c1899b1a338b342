// The rich-text tags of texts: <color=#rrggbb> (or #rrggbbaa), <size=N>, <b>, <i>, each closed
// by its end tag. Anything else in angle brackets is shown as written.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

struct TextRun {
  std::string text;
  std::optional<Color> color;  // none: the text's own colour
  std::optional<int> size;     // none: the text's own font size
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> ParseRichText(std::string_view text);
std::string StripRichText(std::string_view text);

}  // namespace eng
