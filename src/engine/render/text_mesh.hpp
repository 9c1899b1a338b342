// Text standing in the world (a speech bubble's line, a countdown): a localisation key or a
// plain text, a line height in world units and a colour, centred on its object and turned to
// face the camera unless told otherwise.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/renderer.hpp"

namespace eng {

class TextMesh : public Renderer {
 public:
  // Turns a key into the text of the current language; installed once by the game.
  using KeyResolver = std::function<std::string(std::string_view key)>;
  static void SetKeyResolver(KeyResolver resolver);

  RenderKind Kind() const override { return RenderKind::Text; }
  // The renderer's fields plus "text" or "key", "size", "color" and "faceCamera".
  void ReadFields(const Json& j);

  // Setting a text clears the key; setting a key shows the key's text from then on.
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  const std::string& key() const { return key_; }
  void SetKey(std::string key);
  // What is shown now: the key's text when there is a key (the key itself while no resolver
  // is installed), else the text.
  std::string DisplayText() const;

  float size = 0.5f;  // line height, world units before scale
  Color color = Color::White();
  bool faceCamera = true;

 private:
  std::string text_;
  std::string key_;
};

}  // namespace eng
