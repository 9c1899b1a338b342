/*
 * Drives voices on the shared backend: one main voice for the clip and a list of one-shots, each
 * with its own scale. A nonzero voice_ means a voice was started, not that it still sounds, so
 * IsPlaying asks the backend. One-shots that have ended are dropped when the volume is set or
 * another is fired.
 */
#include "engine/platform/audio_source.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/audio.hpp"
#include "engine/platform/platform_services.hpp"

namespace eng {

// The result is dropped: the call is there so that the world has this service once a source wakes.
void AudioSource::Awake() { world().Service<AudioClockService>(); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  // Setting the same clip again leaves its playback undisturbed.
  if (clip == clip_) return;
  if (voice_) {
    Audio::Backend().Stop(voice_);
    voice_ = 0;
  }
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  AudioBackend& backend = Audio::Backend();
  if (voice_) backend.SetVolume(voice_, volume_);
  PruneOneShots();
  // The scale is kept apart from the volume so the product can be redone: volume 0.5 with scale
  // 0.4 plays at 0.2.
  for (const OneShot& s : oneShots_) backend.SetVolume(s.voice, volume_ * s.scale);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_) Audio::Backend().SetLoop(voice_, loop);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("Cannot play the disabled audio source on '" + gameObject().Name() + "'");
    return;
  }
  AudioBackend& backend = Audio::Backend();
  if (voice_) backend.Stop(voice_);
  // Cleared before the clip test, so Play without a clip leaves the source stopped and holding no
  // old voice.
  voice_ = 0;
  if (!clip_) return;
  voice_ = backend.Start({clip_, volume_, loop_, positional_, false, Id()});
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("Cannot play the disabled audio source on '" + gameObject().Name() + "'");
    return;
  }
  PruneOneShots();
  float scale = std::max(0.0f, volumeScale);
  VoiceId v = Audio::Backend().Start({std::move(clip), volume_ * scale, false, positional_, true, Id()});
  // Id 0 is no voice, so there is nothing to track or stop later.
  if (v) oneShots_.push_back({v, scale});
}

// May run twice, on disable and again on destroy; the second call finds no voices and does
// nothing.
void AudioSource::Stop() {
  AudioBackend& backend = Audio::Backend();
  if (voice_) backend.Stop(voice_);
  voice_ = 0;
  for (const OneShot& s : oneShots_) backend.Stop(s.voice);
  oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
  const AudioBackend& backend = Audio::Backend();
  if (voice_ && backend.IsPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return backend.IsPlaying(s.voice); });
}

double AudioSource::PlaybackTime() const { return voice_ ? Audio::Backend().PlaybackTime(voice_) : 0; }

void AudioSource::PruneOneShots() {
  const AudioBackend& backend = Audio::Backend();
  std::erase_if(oneShots_, [&](const OneShot& s) { return !backend.IsPlaying(s.voice); });
}

// The present values are passed as the defaults for the fields.
void AudioSource::ReadFields(const Json& fields) {
  volume_ = std::clamp(ReadFloat(fields, "volume", volume_), 0.0f, 1.0f);
  loop_ = ReadBool(fields, "loop", loop_);
  positional_ = ReadBool(fields, "positional", positional_);
}

}  // namespace eng
