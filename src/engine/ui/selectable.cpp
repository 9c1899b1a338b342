/*
 * Decides whether a control may act now, testing its own flag and live state before asking the
 * canvas groups, and gives its object a rect transform on waking.
 */
#include "engine/ui/selectable.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void Selectable::ReadSelectableFields(const Json& j) { interactable = ReadBool(j, "interactable", interactable); }

void Selectable::Awake() { EnsureRectTransform(gameObject()); }

}  // namespace eng
