/*
 * Switches a component between enabled and disabled and keeps OnEnable and OnDisable paired
 * through enableCalled_.
 */
#include "engine/core/component.hpp"

#include "engine/core/error_policy.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace eng {

Component::~Component() { GuardFrame::Forget(this); }

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroying_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  // Comes before the early return, so enabling clears the fault even when enabled_ is already
  // true.
  if (enabled) faulted_ = false;
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled && parked_) world().Rejoin(this);
  if (!owner_ || !owner_->ActiveInHierarchy() || !awoken_ || destroying_) return;
  if (enabled && !enableCalled_) {
    // Recorded before the hook runs, so a SetEnabled call made inside OnEnable sees the pairing up
    // to date.
    enableCalled_ = true;
    OnEnable();
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
    world().NotifyDisabled(*this, false);
  }
}

}  // namespace eng
