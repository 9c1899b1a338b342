// Stands in for a particle effect on a widget: it plays for its duration (or until stopped when
// looping) and can be stopped and cleared. Playing and stopping reach the effects below it too.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/effect_playback.hpp"
#include "engine/core/json.hpp"

namespace eng {

class ParticleEffect : public Component, public EffectPlayback {
 public:
  void ReadFields(const Json& j) { ReadPlaybackFields(j); }

  // Starts from the beginning unless already playing.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  // Removes what is shown; a playing effect goes on.
  void Clear(bool withChildren = true);

 protected:
  void OnEnable() override { OnPlaybackEnable(*this); }
  void OnDisable() override { OnPlaybackDisable(); }
};

}  // namespace eng
