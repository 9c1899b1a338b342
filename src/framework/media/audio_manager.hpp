// The game's sound: background music (a random track after another), one-shot and looping
// sound effects, and positional sounds on map objects, with the stored music and sound
// switches "BGM" and "SFX" (1 on, 0 off). One object in the launcher scene.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "framework/hub/component_ex.hpp"

namespace eng {
class AudioSource;
class GameObject;
class Routine;
}  // namespace eng

namespace GF {

class AudioManager : public ComponentEx {
 public:
  static constexpr const char* kBundle = "audio";
  static constexpr const char* kClickClip = "BTN";
  static AudioManager* Instance;

  // The first two audio sources on this object itself (so also the first two found on it and
  // below it): music, then one-shot sounds. Looping sources are added to this object after them.
  eng::AudioSource* bgmSource() const { return bgmSource_.Get(); }
  eng::AudioSource* soundSource() const { return soundSource_.Get(); }

  // Starts the music: BGM1, BGM2 or BGM3 at random, the next one when it ends (game time).
  void PlayBGM();
  // One-shot on the sound source, or looped on the source kept for that clip name.
  void PlaySound(const std::string& clipName, bool isLoop);
  // Stops every looping source of that clip; they stay kept for reuse.
  void StopSound(const std::string& clipName);
  // On the target's own audio source; nothing at all while "SFX" is 0.
  void Play3DSound(eng::GameObject* target, const std::string& clipName, bool isLoop);
  void Stop3DSound(eng::GameObject* target);
  // value 0 or 1; stored as "BGM" / "SFX".
  void SetBGMVolume(int value);
  void SetSoundVolume(int value);

  std::vector<std::string> ListNotificationInterests() override;
  void HandleNotification(const MVC::INotification& notification) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  eng::Routine MusicRoutine();

  eng::Ref<eng::AudioSource> bgmSource_;
  eng::Ref<eng::AudioSource> soundSource_;
  std::vector<eng::Ref<eng::AudioSource>> _3dSource;
  std::vector<std::pair<eng::Ref<eng::AudioSource>, std::string>> _dicSource;  // looping source, clip name
};

}  // namespace GF
