/*
 * Works out what a drawn widget inherits from the tree: its canvas, its group alpha and whether
 * touches reach it. Nothing is cached, so moving the widget to another parent counts at once.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {

void Graphic::ReadGraphicFields(const Json& j) {
  color = ReadColor(j, "color", color);
  raycastTarget = ReadBool(j, "raycastTarget", raycastTarget);
}

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

RectTransform& Graphic::rectTransform() const { return EnsureRectTransform(gameObject()); }

// The search includes the widget's own object.
Canvas* Graphic::canvas() const {
  for (const Transform* t = &transform(); t; t = t->Parent())
    for (auto* c : t->gameObject().GetComponents<Canvas>())
      if (c->Enabled()) return c;
  return nullptr;
}

float Graphic::EffectiveAlpha() const { return Clamp01(color.a) * GroupAlpha(gameObject()); }

bool Graphic::IsRaycastable() const {
  // Alpha plays no part: a fully transparent graphic can still take touches.
  return raycastTarget && IsActiveAndEnabled() && canvas() && GroupsBlockRaycasts(gameObject()) &&
         !rectTransform().IsDegenerate();
}

}  // namespace eng
