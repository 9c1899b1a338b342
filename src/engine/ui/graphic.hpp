// Base of every widget that is drawn (images, texts, the scratch surface): a colour with alpha
// and whether it takes touches. Only graphics are hit by touches; controls receive the touch
// of the topmost graphic at or below them.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace eng {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform& rectTransform() const;
  // The nearest enabled canvas up the tree, none when the graphic is outside every canvas.
  Canvas* canvas() const;
  // Colour alpha times the alpha of the canvas groups above.
  float EffectiveAlpha() const;
  // Can a touch stop here: active, enabled, a raycast target, not faded out of input, not at zero scale.
  bool IsRaycastable() const;

 protected:
  void ReadGraphicFields(const Json& j);
  void Awake() override;
};

}  // namespace eng
