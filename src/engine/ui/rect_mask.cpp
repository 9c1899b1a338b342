/*
 * Makes sure a mask's object has a RectTransform, the rectangle it clips to.
 */
#include "engine/ui/rect_mask.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {

void RectMask2D::Awake() { EnsureRectTransform(gameObject()); }

}  // namespace eng
