/*
 * Loads a label's fields and hands out its string, parsed as rich text or, with richText off,
 * untouched so that tags stay as literal characters.
 */
#include "engine/ui/text.hpp"

#include "engine/ui/ui_fields.hpp"

namespace eng {

void Text::ReadFields(const Json& j) {
  ReadGraphicFields(j);
  text = ReadString(j, "text", text);
  font = ReadString(j, "font", font);
  fontSize = ReadInt(j, "fontSize", fontSize);
  if (fontSize <= 0) throw FieldError("fontSize", "expected a size above 0");
  alignment = ReadEnum(j, "alignment", alignment, TextAnchorNames());
  richText = ReadBool(j, "richText", richText);
}

std::string Text::PlainText() const { return richText ? StripRichText(text) : text; }

std::vector<TextRun> Text::Runs() const {
  if (richText) return ParseRichText(text);
  // An empty plain string gives no runs rather than one empty run.
  if (text.empty()) return {};
  TextRun r;
  r.text = text;
  return {r};
}

}  // namespace eng
