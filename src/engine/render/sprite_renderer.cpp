/*
 * Loads a sprite renderer's fields from JSON, the shared renderer fields first.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/core/field_readers.hpp"

namespace eng {

void SpriteRenderer::ReadFields(const Json& j) {
  ReadRendererFields(j);
  bundle = ReadString(j, "bundle", bundle);
  sprite = ReadString(j, "sprite", sprite);
  size = ReadVec2(j, "size", size);
  // Zero is accepted on either axis; only negative sizes are refused.
  if (size.x < 0 || size.y < 0) throw FieldError("size", "must not be negative");
  color = ReadColor(j, "color", color);
}

}  // namespace eng
