// What plays sound: voices started from clips, each with volume and loop, paused together.
// The silent backend keeps time and records plays (headless, tests); the desktop front end
// brings a real one.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/platform/assets.hpp"

namespace eng {

using VoiceId = uint64_t;  // 0 is never a voice

struct VoiceStart {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool positional = false;  // a sound placed on an object in the scene
  bool oneShot = false;     // fired and forgotten by its source
  uint64_t sourceId = 0;    // the component that started it, for the record
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual VoiceId Start(const VoiceStart& start) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // False once a voice has played to its end or was stopped.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Seconds into the clip.
  virtual double PlaybackTime(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void SetLoop(VoiceId voice, bool loop) = 0;
  // Every voice holds still while paused; voices started meanwhile wait too.
  virtual void SetPaused(bool paused) = 0;
  // Real seconds of the frame; a backend with its own clock may ignore it.
  virtual void Advance(double realSeconds) = 0;
};

}  // namespace eng
