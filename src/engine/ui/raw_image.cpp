/*
 * Reads a raw image from JSON: the common graphic fields, the texture and an optional UV
 * rectangle.
 */
#include "engine/ui/raw_image.hpp"

#include "engine/ui/ui_fields.hpp"

namespace eng {

void RawImage::ReadFields(const Json& j) {
  ReadGraphicFields(j);
  texture = ReadSpriteRef(j, "texture");
  if (auto it = j.find("uvRect"); it != j.end()) {
    // Every entry is checked before uvRect is assigned, so a malformed array throws with the old
    // rectangle intact.
    if (!it->is_array() || it->size() != 4) throw FieldError("uvRect", "expected [x, y, width, height]");
    for (const auto& v : *it)
      if (!v.is_number()) throw FieldError("uvRect", "expected [x, y, width, height]");
    uvRect = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
  }
}

}  // namespace eng
