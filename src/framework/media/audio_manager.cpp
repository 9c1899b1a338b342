/*
 * Plays music and effects through audio sources held by references that may turn null, so after
 * Awake each use checks them. Awake settles the music and one-shot sources, looping effects get
 * further sources on the same object, and positional sounds use a source on their target. Volume
 * arrives by two routes: the setters store the value as well, while the ChangeVolume message
 * changes only the first two sources and stores nothing.
 */
#include "framework/media/audio_manager.hpp"

#include <algorithm>

#include "data/store/player_data.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"
#include "engine/platform/audio_source.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/asset_manager.hpp"

namespace GF {

AudioManager* AudioManager::Instance = nullptr;

namespace {
constexpr const char* kMusicRoutine = "BGM";

// The default of 1 means sound is on until a switch has been stored.
int StoredSwitch(const std::string& key) { return eng::StoredSettings::GetInt(key, 1); }

std::shared_ptr<const eng::AudioClip> LoadClip(const std::string& name) {
  auto clip = AssetManager::Instance().LoadAsset<eng::AudioClip>(AudioManager::kBundle, name);
  if (!clip) eng::Log::Warning("not found the clip:" + name);
  return clip;
}
}  // namespace

void AudioManager::Awake() {
  ComponentEx::Awake();
  Instance = this;
  // Music and sounds must be the first two players of this object and below it, ahead of the
  // loops added here later (the driving mini-game clears every player but the first two), so
  // they are this object's own first two: a player on a child would come after the loops.
  std::vector<eng::AudioSource*> sources = gameObject().GetComponents<eng::AudioSource>();
  // Runs until there are two sources, so the indexing below always holds; an object with none gets
  // two, with a warning for each.
  while (sources.size() < 2) {
    eng::Log::Warning("AudioManager: fewer than two audio sources on '" + gameObject().Name() +
                      "' itself; one is added");
    sources.push_back(gameObject().AddComponent<eng::AudioSource>());
  }
  bgmSource_ = sources[0];
  soundSource_ = sources[1];
  bgmSource_->SetVolume(static_cast<float>(StoredSwitch(PlayerData::BGM)));
  soundSource_->SetVolume(static_cast<float>(StoredSwitch(PlayerData::SFX)));
}

void AudioManager::OnDestroy() {
  ComponentEx::OnDestroy();
  // Cleared only while it still points here, so destroying one manager does not unset another that
  // has since taken its place.
  if (Instance == this) Instance = nullptr;
}

std::vector<std::string> AudioManager::ListNotificationInterests() { return {MSG::ChangeVolume}; }

void AudioManager::HandleNotification(const MVC::INotification& notification) {
  if (notification.Name() != MSG::ChangeVolume) return;
  // The sender must put a float in the body: an int 1 would throw NotificationValueError here.
  float volume = notification.BodyAs<float>();
  if (auto* s = bgmSource_.Get()) s->SetVolume(volume);
  if (auto* s = soundSource_.Get()) s->SetVolume(volume);
}

void AudioManager::PlayBGM() {
  // The running loop is stopped first, so calling this again restarts the music with a newly drawn
  // track.
  StopCoroutine(kMusicRoutine);
  StartCoroutine(kMusicRoutine, MusicRoutine());
}

eng::Routine AudioManager::MusicRoutine() {
  while (true) {
    // The upper bound is exclusive, so the draw is 1, 2 or 3.
    int n = eng::Random::Range(1, 4);  // the same track may come twice in a row
    auto clip = LoadClip("BGM" + std::to_string(n));
    // Fetched again on every pass, because the source may have gone during the wait for the
    // previous track.
    eng::AudioSource* music = bgmSource_.Get();
    // A length of zero would make the wait below empty and the loop would race through tracks.
    // Leaving here ends the music until PlayBGM is called again.
    if (!clip || !music || clip->length <= 0) co_return;  // a broken package; keep the log quiet
    music->Stop();
    music->SetClip(clip);
    music->Play();
    co_await eng::WaitSeconds(clip->length);
  }
}

void AudioManager::PlaySound(const std::string& clipName, bool isLoop) {
  auto clip = LoadClip(clipName);
  if (!clip) return;
  if (!isLoop) {
    // One-shots share this source and follow its volume, so with the switch off they are still
    // issued, at volume 0.
    if (auto* s = soundSource_.Get()) s->PlayOneShot(clip);
    return;
  }
  eng::AudioSource* player = nullptr;
  // Entries whose source has been destroyed are passed over, so the clip then gets a new source
  // and a new entry.
  for (auto& [ref, name] : _dicSource)
    if (name == clipName && ref.Get()) player = ref.Get();  // the last one kept for the clip
  if (!player) {
    player = gameObject().AddComponent<eng::AudioSource>();
    // Only a new source needs the stored switch; kept ones are updated by SetSoundVolume. At 0 the
    // loop still runs silently and becomes audible when the switch is turned on.
    player->SetVolume(static_cast<float>(StoredSwitch(PlayerData::SFX)));
    _dicSource.emplace_back(player, clipName);
  }
  player->SetClip(clip);
  player->SetLoop(true);
  player->Play();
}

void AudioManager::StopSound(const std::string& clipName) {
  for (auto& [ref, name] : _dicSource)
    if (name == clipName)
      if (auto* s = ref.Get()) s->Stop();
}

void AudioManager::Play3DSound(eng::GameObject* target, const std::string& clipName, bool isLoop) {
  // Unlike a loop from PlaySound, a sound refused here does not run silently, so turning the
  // switch on later does not bring it in.
  if (StoredSwitch(PlayerData::SFX) == 0) return;
  auto clip = LoadClip(clipName);
  if (!clip || !target) return;
  auto* player = target->GetComponent<eng::AudioSource>();
  if (!player) {
    eng::Log::Warning("AudioManager: '" + target->Name() + "' has no audio source for '" + clipName + "'");
    return;
  }
  if (isLoop) {
    player->SetClip(clip);
    player->SetLoop(true);
    player->Play();
  } else {
    player->PlayOneShot(clip);
  }
  // Remembered once, however often it plays: it only has to follow the sound switch.
  if (std::none_of(_3dSource.begin(), _3dSource.end(), [player](const auto& r) { return r.Get() == player; }))
    _3dSource.emplace_back(player);
}

void AudioManager::Stop3DSound(eng::GameObject* target) {
  if (!target) return;
  auto* player = target->GetComponent<eng::AudioSource>();
  if (!player) return;
  player->SetLoop(false);
  player->Stop();
  // Also drops references whose source is gone. They need their own test, since player is not null
  // here and would never equal them.
  std::erase_if(_3dSource, [player](const auto& r) { return r.Get() == player || !r.Get(); });
}

void AudioManager::SetBGMVolume(int value) {
  if (auto* s = bgmSource_.Get()) s->SetVolume(static_cast<float>(value));
  // Stored even when the source is gone, so the choice still applies at the next Awake.
  eng::StoredSettings::SetInt(PlayerData::BGM, value);
}

void AudioManager::SetSoundVolume(int value) {
  const float volume = static_cast<float>(value);
  if (auto* s = soundSource_.Get()) s->SetVolume(volume);
  eng::StoredSettings::SetInt(PlayerData::SFX, value);
  // Looping and positional sources each have a volume of their own, so changing the one-shot
  // source alone would leave running loops as they were.
  for (auto& ref : _3dSource)
    if (auto* s = ref.Get()) s->SetVolume(volume);
  for (auto& [ref, name] : _dicSource)
    if (auto* s = ref.Get()) s->SetVolume(volume);
}

}  // namespace GF
