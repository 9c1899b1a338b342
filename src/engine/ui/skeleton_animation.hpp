// Stands in for a skeletal animation: named animations with durations played on tracks, once
// or looped, advancing with the world's game time while the object is active. Listeners hear
// of every completed pass (each loop of a looped animation, the end of a single play).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/ui_event.hpp"

namespace eng {

struct SkeletonTrack {
  std::string animation;
  float duration = 0;
  bool loop = false;
  float time = 0;  // seconds into the current pass
  int completedPasses = 0;
  bool complete = false;  // a single play has reached its end
};

class SkeletonAnimation : public Component {
 public:
  // {"animations": [{"name": "idle", "duration": 1.2}], "animation": "idle", "loop": true}
  void ReadFields(const Json& j);

  float timeScale = 1;
  // (track, animation) at every completed pass.
  UiEvent<int, const std::string&> onComplete;

  void AddAnimation(const std::string& name, float duration);
  bool HasAnimation(const std::string& name) const;
  // Duration of a named animation, or 0 (logged) when it is unknown.
  float Duration(const std::string& name) const;
  const std::map<std::string, float>& Animations() const { return animations_; }

  // Starts the animation from its beginning; false (logged) when it is unknown.
  bool SetAnimation(int track, const std::string& name, bool loop);
  void ClearTrack(int track);
  void ClearTracks();
  // The track's state, or null when nothing plays on it.
  const SkeletonTrack* GetCurrent(int track) const;

  // Moves every track on by game seconds (the frame does this).
  void Advance(float seconds);

 protected:
  void Start() override;
  void Update() override;

 private:
  std::map<std::string, float> animations_;
  std::map<int, SkeletonTrack> tracks_;
  std::string startAnimation_;
  bool startLoop_ = true;
};

}  // namespace eng
