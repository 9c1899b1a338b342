#include "engine/core/tween_service.hpp"

#include <algorithm>

namespace eng {

using detail::TweenCore;

void TweenService::OnPhase(Phase phase) {
  if (phase != Phase::Tweens || !world) return;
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
    if (t.LinkDead()) {  // its object is gone: die without touching it
      t.killed = true;
      anyEnded = true;
      continue;
    }
    t.Advance((t.realTime ? realDelta : gameDelta) * t.timeScale);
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
