// Stands in for a particle effect: it plays for its duration (or until stopped when looping)
// and can be stopped and cleared. Playing and stopping reach the effects below it too.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"

namespace eng {

class ParticleEffect : public Component {
 public:
  void ReadFields(const Json& j);

  float duration = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool useUnscaledTime = false;

  // Starts from the beginning unless already playing.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  // Removes what is shown; a playing effect goes on.
  void Clear(bool withChildren = true);

  bool IsPlaying() const { return playing_; }
  float Time() const { return time_; }
  // How many times it was started (tests read it to see that an effect was played).
  int PlayCount() const { return playCount_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  template <class Fn>
  void ForEach(bool withChildren, Fn fn);
  bool playing_ = false;
  float time_ = 0;
  int playCount_ = 0;
};

}  // namespace eng
