// An audio backend that makes no sound: it keeps each voice's playback time as frames pass
// and records the latest plays (up to kRecordLimit), so headless runs and tests can tell what
// was heard without a run of hours growing the record without end.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/audio_backend.hpp"

namespace eng {

class SilentAudioBackend : public AudioBackend {
 public:
  struct Play {
    std::string clip;
    float volume;
    bool loop;
    bool positional;
    bool oneShot;
    uint64_t sourceId;
    double startedAt;  // backend time in seconds
  };

  static constexpr size_t kRecordLimit = 1024;

  VoiceId Start(const VoiceStart& start) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override { return voices_.count(voice) != 0; }
  double PlaybackTime(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetLoop(VoiceId voice, bool loop) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  void Advance(double realSeconds) override;

  bool Paused() const { return paused_; }
  double Now() const { return now_; }
  // The latest plays, oldest first; past the limit the older half is dropped.
  const std::vector<Play>& Played() const { return played_; }
  void ClearRecord() { played_.clear(); }
  // Names of the clips playing now, in start order.
  std::vector<std::string> PlayingClips() const;
  float VolumeOf(VoiceId voice) const;

 private:
  struct Voice {
    VoiceStart start;
    double time = 0;
    uint64_t order = 0;
  };
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<Play> played_;
  VoiceId nextId_ = 1;
  double now_ = 0;
  bool paused_ = false;
};

}  // namespace eng
