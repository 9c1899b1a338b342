// A control that reports a click to its listeners while it is interactable.
#pragma once
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
 public:
  void ReadFields(const Json& j) { ReadSelectableFields(j); }

  UiEvent<> onClick;

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace eng
