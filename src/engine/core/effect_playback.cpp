#include "engine/core/effect_playback.hpp"

#include "engine/core/field_readers.hpp"
#include "engine/core/world.hpp"

namespace eng {

void EffectPlayback::ReadPlaybackFields(const Json& j) {
  duration = ReadFloat(j, "duration", duration);
  if (duration < 0) throw FieldError("duration", "expected 0 or more seconds");
  loop = ReadBool(j, "loop", loop);
  playOnAwake = ReadBool(j, "playOnAwake", playOnAwake);
  useUnscaledTime = ReadBool(j, "useUnscaledTime", useUnscaledTime);
}

void EffectPlayback::StartPlayback() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  ++playCount_;
}

void EffectPlayback::ClearPlayback() {
  if (!playing_) time_ = 0;
}

void EffectPlayback::RestartIfPlayOnAwake() {
  if (!playOnAwake) return;
  playing_ = false;
  StartPlayback();
}

void EffectPlayback::AdvancePlayback() {
  if (!playing_) return;
  time_ += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (!loop && time_ >= duration) {
    time_ = duration;
    playing_ = false;
  }
}

}  // namespace eng
