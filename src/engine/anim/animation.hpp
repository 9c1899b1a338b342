// Plays the named keyframe clips of its object: play or cross-fade by name, per-clip speed,
// clip events fired when playback crosses them (clip time / speed into the pass) and delivered
// to every component of the object that handles the name. Clips advance in each frame's game
// time while the component is enabled and its object active, so inactive objects stand still.
//
// A clip that does not loop stops on its last pose; a cross-fade blends from the pose at the
// moment of the fade into the new clip (the old clip stops there and fires no more events).
// Events are per instance: adding one changes only this object's copy of the clip.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animation_event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"

namespace eng {

class Animation : public Component {
 public:
  // Adds a clip, replacing one of the same name.
  void AddClip(AnimationClip clip);
  bool HasClip(const std::string& name) const;
  // Length in seconds of clip time; 0 (and a warning) for an unknown clip.
  float ClipLength(const std::string& name) const;

  // Starts the clip from its beginning, unless it is the clip already playing (it goes on).
  bool Play(const std::string& name);
  bool CrossFade(const std::string& name, float fadeLength = 0.3f);
  void Stop();

  bool IsPlaying() const { return current_ >= 0 && playing_; }
  bool IsPlaying(const std::string& name) const;
  // The clip last played or faded to; empty before any.
  const std::string& CurrentClip() const;
  // Seconds into the current pass of the current clip.
  float ClipTime() const;
  // Clip time over length; a looping clip counts its passes (2.5 is half way through the third).
  float NormalizedTime() const;

  // Playback speed of one clip; it stays with the clip across plays.
  void SetSpeed(const std::string& name, float speed);
  float Speed(const std::string& name) const;
  // The same playback speed on every clip (a vehicle's drive speed); a non-finite speed is refused.
  void SetAllSpeeds(float speed);

  // Adds an event to this object's copy of the clip; false (and a warning) for an unknown clip
  // or a time outside the clip.
  bool AddEvent(const std::string& clipName, float time, std::string functionName, AnimationEventArg arg = {});

  // {"clips": [clip, ...]} (AnimationClip::FromJson).
  void ReadFields(const Json& j);

 protected:
  void Update() override;

 private:
  struct State {
    AnimationClip clip;
    float speed = 1;
    double time = 0;  // clip time since the play began; passes add up for loops
  };
  struct Held {  // a track target's pose when a fade began
    Vec3 position, scale;
    Quat rotation;
  };
  int Find(const std::string& name) const;
  double LocalTime(const State& s) const;
  void Collect(const State& s, double from, double to, bool includeFrom, std::vector<AnimationEvent>& out) const;
  void ApplyPose();
  void Fire(const std::vector<AnimationEvent>& due);
  void WarnOnce(const std::string& text) const;

  std::vector<State> states_;
  int current_ = -1;
  bool playing_ = false;
  bool fromStart_ = false;  // the next update includes events at time 0
  uint64_t generation_ = 0;  // changes on every play, fade and stop
  bool fading_ = false;
  float fadeLength_ = 0, fadeElapsed_ = 0;
  std::vector<Held> fadeFrom_;  // one per track of the current clip
  mutable std::set<std::string> warned_;
};

// Registers Animation in the template registry.
void RegisterAnimComponents();

}  // namespace eng
