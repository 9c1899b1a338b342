// An on/off control. Its listeners hear only real changes. In a toggle group, turning one on
// turns the others off, and unless the group allows it the last one on cannot be turned off.
#pragma once
#include <string>

#include "engine/core/object.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace eng {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  // "group": the path of the object holding the toggle group, from this object ("..").
  void ReadFields(const Json& j);

  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* Group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  ToggleGroup* LiveGroup() const;

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  std::string groupPath_;
};

}  // namespace eng
