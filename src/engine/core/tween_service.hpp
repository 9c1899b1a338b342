// Runs the tweens of one world in the tween phase of each frame and finds them by target or id.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/tween_core.hpp"
#include "engine/core/world.hpp"

namespace eng {

class TweenService : public WorldService {
 public:
  // The tween starts moving in the next tween phase.
  void Add(std::shared_ptr<detail::TweenCore> tween) { pending_.push_back(std::move(tween)); }
  int KillTarget(const void* key, bool complete);
  int KillId(std::string_view id, bool complete);
  size_t ActiveCount() const;

  void OnPhase(Phase phase) override;

  World* world = nullptr;  // set on first use

 private:
  template <class Match>
  int KillWhere(Match match, bool complete);

  std::vector<std::shared_ptr<detail::TweenCore>> active_;   // creation order
  std::vector<std::shared_ptr<detail::TweenCore>> pending_;  // made since the last tween phase
  // Stepped unseen in this frame's tween phase (kept alive by active_ until the next one).
  std::vector<detail::TweenCore*> unseen_;
};

}  // namespace eng
