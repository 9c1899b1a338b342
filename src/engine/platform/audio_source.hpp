// A sound player on a game object: one clip played (or looped) at a volume, plus one-shot
// sounds fired over it. Music, sound effects, loops and positional sounds are all sources.
// Sound stops when the source is disabled, its object deactivated or destroyed.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/platform/assets.hpp"
#include "engine/platform/audio_backend.hpp"

namespace eng {

class AudioSource : public Component {
 public:
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  // A different clip stops what the source was playing.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  float Volume() const { return volume_; }
  // Clamped to 0..1; applies to what is playing now, one-shots included.
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  // Placed in the scene (3D) rather than heard flat; fixed before Play.
  bool Positional() const { return positional_; }
  void SetPositional(bool positional) { positional_ = positional; }

  // Starts the clip from its beginning (restarting it when it plays already).
  void Play();
  // Plays a clip once over whatever the source plays, at volume x volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  // Stops the clip and every one-shot.
  void Stop();
  bool IsPlaying() const;
  double PlaybackTime() const;

  // Template fields: "volume" (number), "loop" (bool), "positional" (bool).
  void ReadFields(const Json& fields);

 protected:
  void Awake() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  void PruneOneShots();

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool positional_ = false;
  VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace eng
