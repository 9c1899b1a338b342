#include "engine/core/tween_service.hpp"

#include <algorithm>

#include "engine/core/component.hpp"
#include "engine/core/error_policy.hpp"

namespace eng {

using detail::TweenCore;

namespace {
// A tween of a component that faulted goes with it, like its routines and calls.
bool LinkFaulted(const TweenCore& t) {
  if (!t.linked) return false;
  Object* o = t.link.Get();
  Component* c = o ? o->AsComponent() : nullptr;
  return c && c->Faulted();
}
}  // namespace

void TweenService::OnPhase(Phase phase) {
  if (phase == Phase::LateFrame) {
    // One shown again after the tween phase gets this frame's value before it is drawn.
    for (TweenCore* t : unseen_)
      if (t->Active() && !t->MayRunUnseen() && !t->LinkDead()) {
        try {
          t->Seek(t->elapsed);
        } catch (...) {
          ErrorPolicy::HandleFault(t->link.Get(), "tween", t->id, std::current_exception());
          t->killed = true;
        }
      }
    unseen_.clear();
    return;
  }
  if (phase != Phase::Tweens || !world) return;
  unseen_.clear();
  for (auto& t : pending_)
    if (t->Active() && !t->nested) active_.push_back(std::move(t));
  pending_.clear();
  if (active_.empty()) return;

  const Clock& clock = world->clock();
  const double gameDelta = clock.deltaTime, realDelta = clock.unscaledDeltaTime;
  const size_t n = active_.size();  // tweens made by callbacks go to pending_
  bool anyEnded = false;
  for (size_t i = 0; i < n; ++i) {
    TweenCore& t = *active_[i];
    if (!t.Active()) {
      anyEnded = true;
      continue;
    }
    if (t.LinkDead() || LinkFaulted(t)) {  // its object is gone, or its component faulted
      t.killed = true;
      anyEnded = true;
      continue;
    }
    // A throwing callback or setter ends its tween (and faults the component it is linked to).
    const double dt = (t.realTime ? realDelta : gameDelta) * t.timeScale;
    if (t.MayRunUnseen()) {
      t.AdvanceUnseen(dt);
      unseen_.push_back(&t);
      continue;
    }
    try {
      t.Advance(dt);
    } catch (...) {
      ErrorPolicy::HandleFault(t.linked ? t.link.Get() : nullptr, "tween", t.id, std::current_exception());
      t.killed = true;
    }
    anyEnded |= !t.Active();
  }
  if (anyEnded)
    active_.erase(std::remove_if(active_.begin(), active_.end(), [](const auto& t) { return !t->Active(); }),
                  active_.end());
}

template <class Match>
int TweenService::KillWhere(Match match, bool complete) {
  // Copies: completing runs callbacks, which may make or kill tweens.
  std::vector<std::shared_ptr<TweenCore>> hits;
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list)
      if (t->Active() && !t->nested && match(*t)) hits.push_back(t);
  int count = 0;
  for (auto& t : hits) {
    if (!t->Active()) continue;
    if (complete) t->CompleteNow();
    t->killed = true;
    ++count;
  }
  return count;
}

int TweenService::KillTarget(const void* key, bool complete) {
  if (!key) return 0;
  return KillWhere([key](const TweenCore& t) { return t.MatchesTarget(key); }, complete);
}

int TweenService::KillId(std::string_view id, bool complete) {
  return KillWhere([id](const TweenCore& t) { return t.id == id; }, complete);
}

size_t TweenService::ActiveCount() const {
  size_t n = 0;
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list)
      if (t->Active() && !t->nested) ++n;
  return n;
}

}  // namespace eng
