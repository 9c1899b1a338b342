/*
 * Works out playback time as the clock reading less origin_ while running, and keeps it in held_
 * otherwise. Run turns the held time into an origin and Hold turns it back, so time spent disabled
 * is not counted.
 */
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

double EffectPlayback::Now() const { return unscaled_ ? clock_->unscaledTime : clock_->time; }

void EffectPlayback::Settle() const {
  if (!running_ || loop || Now() - origin_ < duration) return;
  held_ = duration;
  running_ = false;
  playing_ = false;
}

float EffectPlayback::Time() const {
  Settle();
  return running_ ? static_cast<float>(Now() - origin_) : held_;
}

void EffectPlayback::Hold() {
  // Time settles first, so a play that has run past its end is held at its duration.
  held_ = Time();
  running_ = false;
}

void EffectPlayback::Run(const Component& owner) {
  if (running_ || !playing_ || !owner.IsActiveAndEnabled()) return;
  clock_ = &owner.world().clock();
  unscaled_ = useUnscaledTime;
  // With 2 seconds held and the clock at 10 the origin is 8, so playback goes on from 2.
  origin_ = Now() - held_;
  running_ = true;
}

void EffectPlayback::StartPlayback(const Component& owner) {
  if (IsPlaying()) return;
  Hold();
  playing_ = true;
  held_ = 0;
  ++playCount_;
  Run(owner);
}

void EffectPlayback::StopPlayback() {
  Hold();
  playing_ = false;
}

void EffectPlayback::ClearPlayback() {
  if (!IsPlaying()) held_ = 0;
}

void EffectPlayback::OnPlaybackEnable(const Component& owner) {
  if (playOnAwake) {
    // Without this StartPlayback would return early for an effect still marked as playing.
    StopPlayback();
    StartPlayback(owner);
  } else {
    Run(owner);
  }
}

}  // namespace eng
