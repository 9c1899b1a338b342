// Keeps at most one of its toggles on (exactly one, unless switching all off is allowed).
#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"

namespace eng {

class Toggle;

class ToggleGroup : public Component {
 public:
  void ReadFields(const Json& j);

  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  const std::vector<Toggle*>& Toggles() const { return toggles_; }

 protected:
  void Start() override;

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyToggleOn(Toggle* on, bool notify);
  // With switching off not allowed, exactly one toggle ends up on.
  void EnsureValidState();

  std::vector<Toggle*> toggles_;
  bool started_ = false;
};

}  // namespace eng
