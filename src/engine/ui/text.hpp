// A label. With rich text on, its string may carry colour and size tags; PlainText() is what
// the player reads, without them.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/text_anchor.hpp"

namespace eng {

class Text : public Graphic {
 public:
  void ReadFields(const Json& j);

  std::string text;
  std::string font;  // the renderer's font name; empty for its default
  int fontSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;

  std::string PlainText() const;
  // The text split where its style changes (one run when rich text is off).
  std::vector<TextRun> Runs() const;
};

}  // namespace eng
