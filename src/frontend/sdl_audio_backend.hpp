// Sound through SDL_mixer. The voices' timeline (playback time, loops, ends, pause) is the
// silent backend's, advanced by the frame's real time, so what the game reads is the same with
// and without a sound card; each voice is mirrored onto a mixer channel that plays the clip.
// A clip that does not decode plays as silence (logged once).
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/platform/audio_backend.hpp"
#include "engine/platform/silent_audio_backend.hpp"

namespace fe {

class SdlAudioBackend : public eng::AudioBackend {
 public:
  // None, with the reason in error, when the audio device cannot be opened.
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  ~SdlAudioBackend() override;

  eng::VoiceId Start(const eng::VoiceStart& start) override;
  void Stop(eng::VoiceId voice) override;
  bool IsPlaying(eng::VoiceId voice) const override { return timeline_.IsPlaying(voice); }
  double PlaybackTime(eng::VoiceId voice) const override { return timeline_.PlaybackTime(voice); }
  void SetVolume(eng::VoiceId voice, float volume) override;
  void SetLoop(eng::VoiceId voice, bool loop) override;
  void SetPaused(bool paused) override;
  void Advance(double realSeconds) override;

  // Mixer channels sounding now (tests).
  int SoundingChannels() const;
  bool Paused() const { return timeline_.Paused(); }

 private:
  SdlAudioBackend() = default;
  struct Chunk;
  struct Voice {
    int channel = -1;  // -1: silent (no channel free, or the clip does not decode)
    bool loop = false;
    Chunk* chunk = nullptr;
  };
  Chunk* ChunkOf(const eng::AudioClip& clip);
  void Halt(const Voice& v);

  eng::SilentAudioBackend timeline_;
  std::map<std::string, std::unique_ptr<Chunk>> chunks_;  // by file
  std::map<eng::VoiceId, Voice> voices_;
};

}  // namespace fe
