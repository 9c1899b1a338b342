/*
 * Keeps two lists of pending calls, one on unscaled time shared with the handles and one on game
 * time for the named calls of components, and fires what is due in the DelayedCalls phase.
 * Cancelling marks an entry, and the run over its list erases marked entries at the end, so a
 * fired function may add or cancel calls without upsetting the loop. A call waits for a later
 * frame than the one it was made in, even with no delay. The world pointer must be set before a
 * call is added, since the due time is read from its clock.
 */
#include "engine/core/delayed_calls.hpp"

#include <algorithm>

#include "engine/core/error_policy.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {
// Seconds by which a call may fire early, so that a clock sum just short of the mark, such as
// 0.9999999 for a due time of 1, does not cost another frame.
constexpr double kTimeSlack = 1e-6;
}

bool DelayHandle::IsActive() const {
  auto c = call_.lock();
  return c && !c->killed;
}

void DelayHandle::Kill() {
  if (auto c = call_.lock()) {
    c->killed = true;
    c->fn = nullptr;  // release what the call holds now
  }
  call_.reset();
}

DelayHandle DelayedCallService::AddRealtime(double seconds, std::function<void()> fn, Ref<Object> owner) {
  auto call = std::make_shared<detail::DelayedCall>();
  call->due = world->clock().unscaledTime + std::max(0.0, seconds);
  call->madeInFrame = world->clock().frameCount;
  call->fn = std::move(fn);
  // Lets RunRealtime tell a call whose owner has gone, which is skipped, from one made without an
  // owner, which runs. An owner that is already null here counts as none.
  call->hasOwner = owner.Get() != nullptr;
  call->owner = std::move(owner);
  realtime_.push_back(call);
  return DelayHandle(call);
}

void DelayedCallService::Invoke(Component& owner, std::string name, double first, double interval,
                                std::function<void()> fn) {
  if (interval < 0 || (interval > 0 && interval < 1e-5)) {
    Log::Error("InvokeRepeating '" + name + "' on '" + owner.gameObject().Path() +
               "': the interval must be at least 0.00001 s; it runs once");
    interval = 0;
  }
  auto e = std::make_unique<InvokeEntry>();
  e->ownerId = owner.Id();
  e->owner = &owner;
  e->name = std::move(name);
  e->due = world->clock().time + std::max(0.0, first);
  e->interval = interval;
  e->madeInFrame = world->clock().frameCount;
  e->fn = std::move(fn);
  invokes_.push_back(std::move(e));
}

void DelayedCallService::CancelInvoke(const Component& owner, std::string_view name) {
  // One name may be queued several times, and all its entries are marked. Erasing here would shift
  // the indexes RunInvokes is using when a fired function cancels a call.
  for (auto& e : invokes_)
    if (e->ownerId == owner.Id() && e->name == name) e->cancelled = true;
}

void DelayedCallService::CancelAllInvokes(const Component& owner) {
  for (auto& e : invokes_)
    if (e->ownerId == owner.Id()) e->cancelled = true;
}

bool DelayedCallService::IsInvoking(const Component& owner, std::string_view name) const {
  for (const auto& e : invokes_)
    if (!e->cancelled && e->ownerId == owner.Id() && e->name == name) return true;
  return false;
}

size_t DelayedCallService::PendingRealtimeCount() const {
  return static_cast<size_t>(std::count_if(realtime_.begin(), realtime_.end(), [](const auto& c) { return !c->killed; }));
}

size_t DelayedCallService::PendingInvokeCount() const {
  return static_cast<size_t>(std::count_if(invokes_.begin(), invokes_.end(), [](const auto& e) { return !e->cancelled; }));
}

void DelayedCallService::OnComponentDestroyed(Component& c) {
  // Entries hold a plain owner pointer, which must not be followed once the component is gone.
  // RunInvokes tests the cancelled mark before it touches that pointer.
  if (!invokes_.empty()) CancelAllInvokes(c);
}

void DelayedCallService::OnPhase(Phase phase) {
  if (phase != Phase::DelayedCalls || !world) return;
  RunRealtime();
  RunInvokes();
}

void DelayedCallService::RunRealtime() {
  if (realtime_.empty()) return;
  const Clock& clock = world->clock();
  // Due calls are gathered first because a fired function may add to realtime_ and move its
  // storage.
  std::vector<std::shared_ptr<detail::DelayedCall>> due;
  for (auto& c : realtime_)
    if (!c->killed && c->madeInFrame < clock.frameCount && clock.unscaledTime + kTimeSlack >= c->due) due.push_back(c);
  if (!due.empty()) {
    // Earlier deadlines first; equal ones in the order they were made.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->due < b->due; });
    for (auto& c : due) {
      if (c->killed) continue;  // killed by an earlier call this frame
      // Set before the function runs, so its handle already reads as inactive inside it, and the
      // entry is erased below even when the owner check skips the call.
      c->killed = true;
      // Moved to a local so that a Kill from inside the function, which clears c->fn, cannot
      // destroy it while it runs.
      std::function<void()> fn = std::move(c->fn);
      if (c->hasOwner && !c->owner.GetLive()) continue;
      if (fn) GuardCall(c->owner.Get(), "delayed call", {}, fn);
    }
  }
  realtime_.erase(std::remove_if(realtime_.begin(), realtime_.end(), [](const auto& c) { return c->killed; }),
                  realtime_.end());
}

void DelayedCallService::RunInvokes() {
  if (invokes_.empty()) return;
  const Clock& clock = world->clock();
  const size_t n = invokes_.size();  // calls made while firing wait for a later frame
  for (size_t i = 0; i < n; ++i) {
    // The reference survives growth of the vector during a call, since the entries are allocated
    // separately and only the pointers to them move.
    InvokeEntry& e = *invokes_[i];
    if (e.cancelled || e.madeInFrame >= clock.frameCount || clock.time + kTimeSlack < e.due) continue;
    if (e.owner->IsDestroying()) {
      e.cancelled = true;
      continue;
    }
    if (e.interval > 0) {
      // Catch up on every interval this frame passed (bounded, should the clock jump far ahead).
      // The entry outlives each call: removal waits for the end of this pass.
      for (int k = 0; k < 1000 && !e.cancelled && clock.time + kTimeSlack >= e.due; ++k) {
        // Counted from the old due time and not from the clock, so the rhythm does not drift. Due
        // at 1.0 with interval 0.5 and the clock at 2.1, it fires for 1.0, 1.5 and 2.0 and is next
        // due at 2.5.
        e.due += e.interval;
        if (!GuardComponentCall(*e.owner, "Invoke", e.name, e.fn)) break;
      }
      // Still due here when the loop stopped at its bound or on a failed call. The missed
      // intervals are dropped: with the clock at 100 and interval 0.5 the next call is due at
      // 100.5.
      if (clock.time + kTimeSlack >= e.due) e.due = clock.time + e.interval;
    } else {
      // Marked before the call, so IsInvoking is false for this entry inside the function, which
      // may queue itself again under the same name as a new entry.
      e.cancelled = true;
      std::function<void()> fn = std::move(e.fn);
      GuardComponentCall(*e.owner, "Invoke", e.name, fn);
    }
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const auto& e) { return e->cancelled; }),
                 invokes_.end());
}

DelayHandle DelayRealtime(double seconds, std::function<void()> fn, Ref<Object> owner) {
  auto& svc = World::Current().Service<DelayedCallService>();
  // Must precede AddRealtime, which reads the clock through this pointer.
  svc.world = &World::Current();
  return svc.AddRealtime(seconds, std::move(fn), std::move(owner));
}

}  // namespace eng
