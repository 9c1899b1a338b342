/*
 * Turns a tagged string into runs of equally styled text in one pass from left to right. At each
 * position the parser asks whether a known tag starts there: a tag ends the current run and
 * changes the style, and anything else is copied byte by byte. Each kind of style is tracked apart
 * from the others, so tags may close in a different order from the one they opened in. Stripping
 * joins the text of the same runs, so both functions agree on what counts as a tag.
 */
#include "engine/ui/rich_text.hpp"

#include <charconv>

#include "engine/ui/ui_fields.hpp"

namespace eng {
namespace {

enum class TagKind { Color, Size, Bold, Italic };

// The colour means something only for an opening colour tag, the size only for an opening size
// tag.
struct Tag {
  TagKind kind;
  bool closing;
  Color color;
  int size;
};

// A recognised tag at the start of text, and its length; none for anything else.
std::optional<Tag> ReadTag(std::string_view text, size_t* length) {
  if (text.empty() || text[0] != '<') return std::nullopt;
  const size_t end = text.find('>');
  if (end == std::string_view::npos) return std::nullopt;
  // For "</b>" the bracket is at 3, so the body is "/b" and the length 4. The length is written
  // before the tag is recognised, so it counts only when a tag is returned.
  std::string_view body = text.substr(1, end - 1);
  *length = end + 1;
  const bool closing = !body.empty() && body[0] == '/';
  if (closing) body.remove_prefix(1);
  auto simple = [&](std::string_view name, TagKind kind) -> std::optional<Tag> {
    if (body == name) return Tag{kind, closing, {}, 0};
    return std::nullopt;
  };
  if (auto t = simple("b", TagKind::Bold)) return t;
  if (auto t = simple("i", TagKind::Italic)) return t;
  if (closing) {
    if (body == "color") return Tag{TagKind::Color, true, {}, 0};
    if (body == "size") return Tag{TagKind::Size, true, {}, 0};
    return std::nullopt;
  }
  if (body.starts_with("color=")) {
    std::string value(body.substr(6));
    // The quotes must be a matching pair; the length check keeps a lone quote from passing as both
    // ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    Color c;
    if (ParseHexColor(value, &c)) return Tag{TagKind::Color, false, c, 0};
    return std::nullopt;
  }
  if (body.starts_with("size=")) {
    std::string_view value = body.substr(5);
    int n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value has to be a positive number: "24" passes, while "24px", "0" and an
    // overflowing number leave the tag as visible text.
    if (ec == std::errc() && ptr == value.data() + value.size() && n > 0) return Tag{TagKind::Size, false, {}, n};
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  std::vector<Color> colors;
  std::vector<int> sizes;
  // Counters, so that in "<b><b>x</b>y</b>" the y is still bold.
  int bold = 0, italic = 0;
  TextRun current;
  auto styleNow = [&] {
    TextRun r;
    if (!colors.empty()) r.color = colors.back();
    if (!sizes.empty()) r.size = sizes.back();
    r.bold = bold > 0;
    r.italic = italic > 0;
    return r;
  };
  auto flush = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current = styleNow();
  };
  current = styleNow();
  size_t i = 0;
  while (i < text.size()) {
    size_t len = 0;
    if (auto tag = ReadTag(text.substr(i), &len)) {
      // The text so far goes out before the style changes, because it belongs to the old style.
      // Empty runs are dropped here, but equal neighbours aren't merged: "a<b></b>b" gives two
      // plain runs.
      flush();
      switch (tag->kind) {
        case TagKind::Color:
          if (!tag->closing) colors.push_back(tag->color);
          else if (!colors.empty()) colors.pop_back();
          break;
        case TagKind::Size:
          if (!tag->closing) sizes.push_back(tag->size);
          else if (!sizes.empty()) sizes.pop_back();
          break;
        case TagKind::Bold:
          // A stray end tag is swallowed and the count stays at 0.
          bold += tag->closing ? (bold > 0 ? -1 : 0) : 1;
          break;
        case TagKind::Italic:
          italic += tag->closing ? (italic > 0 ? -1 : 0) : 1;
          break;
      }
      current = styleNow();
      i += len;
      continue;
    }
    current.text += text[i];
    ++i;
  }
  flush();
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : ParseRichText(text)) out += r.text;
  return out;
}

}  // namespace eng
