// A texture drawn as it is, with the part of it to show as a UV rectangle (scrolling water,
// render targets).
#pragma once
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"

namespace eng {

class RawImage : public Graphic {
 public:
  void ReadFields(const Json& j);

  SpriteRef texture;
  UiRect uvRect{0, 0, 1, 1};
};

}  // namespace eng
