/*
 * Implements toggles together with the groups that make them exclusive. A toggle finds its group
 * in Awake and is registered there only while enabled, so a group's rules see just its enabled
 * toggles. Clicks and setters go through Set, which writes the state, lets the group correct it
 * and switch the others off, and then tells listeners if the value changed. The group settles the
 * starting states in its own Start.
 */
#include "engine/ui/toggle.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/toggle_group.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/core/object_path.hpp"

namespace eng {

void Toggle::ReadFields(const Json& j) {
  ReadSelectableFields(j);
  isOn_ = ReadBool(j, "isOn", isOn_);
  groupPath_ = ReadString(j, "group", "");
}

void Toggle::Awake() {
  Selectable::Awake();
  if (groupPath_.empty()) return;
  GameObject* holder = FindRelative(gameObject(), groupPath_);
  ToggleGroup* group = holder ? holder->GetComponent<ToggleGroup>() : nullptr;
  if (!group) {
    Log::Error("Toggle '" + gameObject().Path() + "': no toggle group at '" + groupPath_ + "'");
    return;
  }
  group_ = group;
}

void Toggle::OnEnable() {
  ToggleGroup* g = group_.Get();
  if (!g) return;
  g->Register(this);
  // Back from being hidden while on: it wins, so the group still keeps one on. Before the
  // group's first frame the group settles the template's states itself.
  if (isOn_ && g->started_ && g->IsActiveAndEnabled()) g->NotifyToggleOn(this, true);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
  // Leaving the old group first keeps the toggle from being listed in two groups.
  if (ToggleGroup* old = group_.Get()) old->Unregister(this);
  group_ = group;
  if (group && IsActiveAndEnabled()) {
    group->Register(this);
    if (isOn_ && group->IsActiveAndEnabled()) group->NotifyToggleOn(this, true);
  }
}

ToggleGroup* Toggle::LiveGroup() const {
  // Group rules apply only while both group and toggle are active and enabled; otherwise Set just
  // stores the value.
  ToggleGroup* g = group_.Get();
  return g && g->IsActiveAndEnabled() && IsActiveAndEnabled() ? g : nullptr;
}

void Toggle::Set(bool on, bool notify) {
  const bool before = isOn_;
  isOn_ = on;
  if (ToggleGroup* g = LiveGroup()) {
    // isOn_ already holds the new value, so switching off the only toggle that is on makes
    // AnyTogglesOn false. It is then put back on, and as it equals the earlier value no listener
    // is called.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  if (notify && before != isOn_) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void ToggleGroup::ReadFields(const Json& j) { allowSwitchOff = ReadBool(j, "allowSwitchOff", allowSwitchOff); }

void ToggleGroup::Register(Toggle* t) {
  // OnEnable and SetGroup may both register the same toggle, so a repeat is ignored.
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end()); }

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn_; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->isOn_) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // Works on a copy, since a listener may enable, disable or regroup toggles and so change
  // toggles_ during the loop.
  const std::vector<Toggle*> others = toggles_;
  for (Toggle* t : others) {
    if (t == on || !t->isOn_) continue;
    t->isOn_ = false;
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool saved = allowSwitchOff;
  // Without lifting the rule for the loop, Set would turn the last toggle straight back on.
  allowSwitchOff = true;
  const std::vector<Toggle*> all = toggles_;
  for (Toggle* t : all) t->Set(false, notify);
  allowSwitchOff = saved;
}

void ToggleGroup::Start() {
  // From here on, a toggle that is enabled while on switches the others off.
  started_ = true;
  EnsureValidState();
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
  const std::vector<Toggle*> on = ActiveToggles();
  // When several are on, the one registered first stays on.
  if (on.size() > 1) NotifyToggleOn(on.front(), true);
}

}  // namespace eng
