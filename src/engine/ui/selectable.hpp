// Base of the controls a player operates (buttons, toggles). A control acts only while it is
// interactable, active and enabled, and no canvas group above it switches interaction off.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"

namespace eng {

class Selectable : public Component {
 public:
  bool interactable = true;
  bool IsInteractable() const;

 protected:
  void ReadSelectableFields(const Json& j);
  void Awake() override;
};

}  // namespace eng
