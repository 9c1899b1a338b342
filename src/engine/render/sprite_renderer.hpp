// A sprite standing in the world (progress rings, bubbles, icons over heads): a sprite of a
// bundle by name, drawn centred in its object's local X-Y plane at its size in world units.
// A material float "_Fill" (degrees, 360 full) shows only that arc of it, clockwise from the top.
#pragma once
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

class SpriteRenderer : public Renderer {
 public:
  RenderKind Kind() const override { return RenderKind::Sprite; }
  // The renderer's fields plus "bundle", "sprite", "size" [w, h] and "color".
  void ReadFields(const Json& j);

  std::string bundle;  // the asset bundle holding the sprite, e.g. "icon"
  std::string sprite;  // the sprite's asset name; empty draws a plain rectangle
  Vec2 size{1, 1};
  Color color = Color::White();
};

}  // namespace eng
