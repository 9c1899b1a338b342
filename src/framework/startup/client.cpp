/*
 * Carries the player's game time, offline time and day count between runs: Awake reads the stored
 * values, the update methods add to the running times, and pause and destruction write progress
 * back. The values sit in class-wide fields, so other code reads them without holding the object.
 * Awake comes first, because it wires the service host and schedules the ads start, and that start
 * leads back into Ready, where the day is counted.
 */
#include "framework/startup/client.hpp"

#include <cmath>
#include <string>

#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "data/util/gf_util.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/audio_listener.hpp"
#include "engine/platform/date_ticks.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/social_sdk.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/camera.hpp"
#include "framework/media/asset_manager.hpp"
#include "framework/windows/ui_manager.hpp"
#include "services/app_pause.hpp"
#include "services/thinking_sdk.hpp"
#include "services/union.hpp"

namespace GF {

using eng::StoredSettings;

namespace {
const bool kProcessReset = eng::AddProcessReset("Client", &Client::ResetClassFields);
}  // namespace

// Covers the static fields, which outlive any one Client. PlayTime, canShowLog and the pause
// subscription belong to the object and start afresh with a new one.
void Client::ResetClassFields() {
  Instance = nullptr;
  IsReady = false;
  SceneIndex = 0;
  GameTime = 0;
  offlineTime = 0;
  Day = 0;
  InitType = 0;
  Gain = 0;
  Diamond = 0;
  GameSuccess = false;
  SceneIndexChosen = false;
}

void Client::ReadFields(const eng::Json& fields) {
  canShowLog = eng::ReadBool(fields, "canShowLog", canShowLog);
}

int Client::OfflineSecondsBetween(int64_t pausedTicks, int64_t nowTicks) {
  // Single precision as the stored value always was read, clamped before the conversion so a
  // far-off clock cannot overflow it.
  float seconds = static_cast<float>(nowTicks - pausedTicks) / static_cast<float>(eng::kTicksPerSecond);
  if (!(seconds > 0)) return 0;
  // An absence of 10800 s gives 7200 here; one of 90.7 s falls through to the cast, which drops
  // the fraction and gives 90.
  if (seconds >= static_cast<float>(kMaxOfflineSeconds)) return kMaxOfflineSeconds;
  return static_cast<int>(seconds);
}

void Client::Awake() {
  ComponentEx::Awake();
  Instance = this;
  IsReady = false;
  GameTime = StoredSettings::GetNumber(StoredKeys::GameTime, 0.0);  // an int there is its value too
  world().clock().targetFrameRate = 30;
  MyDebug::canShowLog = canShowLog;
  PlayerData::SetMapIndexSource([] { return Client::SceneIndex; });
  AssetManager::Instance().Init();

  // Without a stored pause time, offlineTime keeps the value it had, which is 0 in a fresh
  // process.
  if (auto paused = StoredTime::Read(PlayerData::OfflineTime)) {
    offlineTime = OfflineSecondsBetween(*paused, eng::Device::Current().NowTicks());
    MyDebug::Log("OfflineTime:" + std::to_string(offlineTime));
  }

  // Comes before the ads start is scheduled, so the ready, toast and ads callbacks are in place
  // when Init runs.
  InstallServiceHost();
  GFUtil::Instance().Delay2Do(kUnionInitDelay, [] { Union::Instance().Init(); });

  eng::SocialSdk& social = eng::SocialSdk::Current();
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    MyDebug::Log("Social SDK initialising");
    // Activation has to wait for the SDK here, so it moves into the callback, which captures
    // nothing and does not depend on this Client still existing.
    social.Init([] {
      eng::SocialSdk::Current().ActivateApp();
      MyDebug::Log("Social SDK initialised, app activated");
    });
  }

  pauseSubscription_ = AppPause::Subscribe(eng::Ref<eng::Object>(this), [this](bool p) { OnApplicationPause(p); });
}

void Client::Ready(int /*cutdown*/) {
  // Repeated calls stop here, so the day is counted at most once for each Awake.
  if (IsReady) return;
  IsReady = true;
  // The map camera's listener hears the game; the window camera's would hear it twice.
  if (UIManager::Instance)
    if (eng::Camera* camera = UIManager::Instance->UICamera())
      if (auto* listener = camera->gameObject().GetComponent<eng::AudioListener>()) listener->SetEnabled(false);
  const std::string loginKey = StoredKeys::DayKey(StoredKeys::Login);
  // The key's presence marks the day as counted: with GameDay at 4 and no key, the count becomes 5
  // and the key is written; another start under the same key leaves it at 5.
  if (!StoredSettings::HasKey(loginKey)) {
    StoredSettings::SetInt(StoredKeys::GameDay, StoredSettings::GetInt(StoredKeys::GameDay, 0) + 1);
    StoredSettings::SetInt(loginKey, 1);
  }
  Day = StoredSettings::GetInt(StoredKeys::GameDay, 0);
  MyDebug::Log("登入天数:" + std::to_string(Day));
}

void Client::Update() { PlayTime += eng::Time::deltaTime(); }

void Client::FixedUpdate() { GameTime += eng::Time::deltaTime(); }

void Client::SendExitEvent() const {
  ThinkingSDK* sdk = ThinkingSDK::Instance();
  if (!sdk) return;
  // Tested from the shortest limit up, so one event at most is sent: 3 s gives exit_in5s, exactly
  // 20 s gives exit_in20s, and more than 60 s gives none.
  if (PlayTime <= 1) sdk->SendEvent(EventID::exit_in1s);
  else if (PlayTime <= 5) sdk->SendEvent(EventID::exit_in5s);
  else if (PlayTime <= 20) sdk->SendEvent(EventID::exit_in20s);
  else if (PlayTime <= 60) sdk->SendEvent(EventID::exit_in60s);
}

void Client::OnApplicationPause(bool pause) {
  MyDebug::Log(std::string("IsPauseGame:") + (pause ? "True" : "False"));
  if (!pause) return;
  if (StoredSettings::HasKey(StoredKeys::Guide))
    StoredTime::Write(PlayerData::OfflineTime, eng::Device::Current().NowTicks());
  // Tested before the key is written below, so the first pause ever stored sends no exit event.
  // Swapping the two lines would report that one as well.
  if (StoredSettings::HasKey(StoredKeys::FirstEnterGame)) SendExitEvent();
  StoredSettings::SetInt(StoredKeys::FirstEnterGame, 1);
  StoreProgress();
}

void Client::StoreProgress() {
  if (SceneIndexChosen) StoredSettings::SetInt(StoredKeys::SceneId, SceneIndex);
  StoredSettings::SetFloat(StoredKeys::GameTime, static_cast<float>(GameTime));
}

void Client::OnDestroy() {
  StoreProgress();
  AppPause::Unsubscribe(pauseSubscription_);
  ComponentEx::OnDestroy();
  // A later Client may have taken Instance in its own Awake; the check keeps this one's end from
  // clearing it.
  if (Instance == this) Instance = nullptr;
}

}  // namespace GF
