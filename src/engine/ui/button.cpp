/*
 * Invokes the click listeners, judging interactability at the moment the click arrives.
 */
#include "engine/ui/button.hpp"

namespace eng {

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace eng
