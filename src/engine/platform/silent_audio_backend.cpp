/*
 * Simulates playback with a clock instead of sound: starting a clip adds a voice and a record
 * entry, and Advance moves each voice's time until it wraps or the voice is removed. A removed
 * voice counts as not playing, and calls that name it are harmless.
 */
#include "engine/platform/silent_audio_backend.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

VoiceId SilentAudioBackend::Start(const VoiceStart& start) {
  // Ids start at 1, so 0 can stand for no voice.
  if (!start.clip) return 0;
  VoiceId id = nextId_++;
  voices_[id] = Voice{start, 0, id};
  // At 1024 entries the oldest 512 go in one move, so the shifting cost falls on few starts.
  if (played_.size() >= kRecordLimit) played_.erase(played_.begin(), played_.begin() + kRecordLimit / 2);
  played_.push_back({start.clip->name, start.volume, start.loop, start.positional, start.oneShot, start.sourceId, now_});
  return id;
}

void SilentAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

double SilentAudioBackend::PlaybackTime(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0 : it->second.time;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.start.volume = volume;
}

void SilentAudioBackend::SetLoop(VoiceId voice, bool loop) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.start.loop = loop;
}

float SilentAudioBackend::VolumeOf(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0 : it->second.start.volume;
}

void SilentAudioBackend::Advance(double realSeconds) {
  if (paused_ || realSeconds <= 0) return;
  now_ += realSeconds;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const double length = v.start.clip->length;
    v.time += realSeconds;
    if (v.time < length) {
      ++it;
    } else if (v.start.loop && length > 0) {
      // Keeps the overshoot: a 2 second clip at 1.5 that advances by 3 reaches 4.5 and continues
      // at 0.5.
      v.time = std::fmod(v.time, length);
      ++it;
    } else if (v.start.loop) {
      v.time = 0;  // an empty clip loops in place
      ++it;
    } else {
      it = voices_.erase(it);
    }
  }
}

std::vector<std::string> SilentAudioBackend::PlayingClips() const {
  std::vector<const Voice*> order;
  for (const auto& [id, v] : voices_) order.push_back(&v);
  // The map has no useful order; order holds the rising voice id, which gives the start order.
  std::sort(order.begin(), order.end(), [](const Voice* a, const Voice* b) { return a->order < b->order; });
  std::vector<std::string> names;
  for (const Voice* v : order) names.push_back(v->start.clip->name);
  return names;
}

}  // namespace eng
