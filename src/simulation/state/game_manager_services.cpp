// GameManager's timed campus events and its services for the windows, the tutorial and the
// mini-games. Every timer and routine here belongs to the manager and dies with its scene.
#include <algorithm>
#include <any>
#include <optional>
#include <string>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/asset_manager.hpp"
#include "framework/startup/client.hpp"
#include "framework/windows/ui_manager.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/events/god_man.hpp"
#include "simulation/events/pick_obj.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/state/reward_effect.hpp"

namespace GF {

namespace {
constexpr int kPickPlacement = 8;   // the pick-up advert placement
constexpr int kMoneyPlacement = 1;  // the advert money offer
constexpr float kMinimumMiniGameGain = 500;
constexpr double kSwitchDelay = 0.5;

// A bundle template made into an object under parent; null (logged with bundle and asset) when
// it is missing.
eng::GameObject* Create(const char* bundle, const std::string& asset, eng::Transform* parent) {
  std::optional<eng::Template> t = AssetManager::Instance().LoadAsset<eng::Template>(bundle, asset);
  if (!t) {
    MyDebug::LogError("asset '" + asset + "' of bundle '" + bundle + "' not found");
    return nullptr;
  }
  return eng::Instantiate(*t, parent);
}

void OpenWindow(EUITYPE type, MVC::Params params = {}) {
  if (UIManager::Instance) UIManager::Instance->OpenUI(type, std::move(params));
}

float RewardBase() { return Map::Instance ? static_cast<float>(Map::Instance->GetTotalGain(true)) : 0.0f; }

bool Active(const eng::Ref<eng::GameObject>& go) { return go.GetLive() && go->ActiveInHierarchy(); }
}  // namespace

// ---- pick-up timer

void GameManager::BuildPickEvent() {
  const AdsParameter* row = DataManager::Instance().GetAdsParameter(kPickPlacement);
  if (!row) {
    MyDebug::LogError("GameData/AdsParameter.json: no row " + std::to_string(kPickPlacement) +
                      "; no pick-ups appear");
    return;
  }
  PickEventInterval = row->Parameter2;
  PickEventPro = row->Parameter3;
  pickTimer_.Kill();  // one chain only, however often it is armed
  pickTimer_ = eng::DelayRealtime(PickEventInterval, [this] { FirePickEvent(); }, eng::Ref<eng::Object>(this));
}

void GameManager::FirePickEvent() {
  if (PickEventLimit > 0 && eng::StoredSettings::HasKey(StoredKeys::SpeedUpGuide) &&
      eng::Random::Value() < PickEventPro) {
    PickEventLimit -= 1;
    SpawnPickUp();
  }
  BuildPickEvent();
}

void GameManager::SpawnPickUp() {
  eng::Ref<GameManager> self(this);
  auto giveBack = [self] {
    if (GameManager* gm = self.GetLive()) gm->PickEventLimit += 1;
  };
  const PickEventData* row = DataManager::Instance().GetPickEventData();
  if (!row) {
    MyDebug::LogError("GameData/PickEvent.json: no pick-up rows; none appears");
    giveBack();
    return;
  }
  MapPoint* points = MapPoint::Instance;
  eng::Transform* spot = points ? points->GetPickPos() : nullptr;
  if (!spot) {
    giveBack();  // every spot is taken
    return;
  }
  eng::GameObject* go = GF::Create("event", row->ObjId, spot);
  PickObj* pick = go ? go->GetComponentInChildren<PickObj>(true) : nullptr;
  if (!pick) {
    if (go) {
      MyDebug::LogError("asset '" + row->ObjId + "' of bundle 'event' has no PickObj");
      eng::GameObject::DestroyImmediate(go);
    }
    points->PickUp(spot);
    giveBack();
    return;
  }
  pick->InitData(*row, giveBack);
}

// ---- god-of-wealth timer

void GameManager::BuildGodManEvent() {
  godManTimer_.Kill();  // a visitor leaving while the timer runs must not start a second chain
  godManTimer_ = eng::DelayRealtime(GodManInterval, [this] { FireGodManEvent(); }, eng::Ref<eng::Object>(this));
}

void GameManager::FireGodManEvent() {
  if (eng::Random::Value() < GodManEventPro) {
    BuildGodMan();  // the visitor arms the timer again when it leaves
    if (GodMan::Current()) return;
    // No visitor could be made (its template or point is missing): keep the timer going.
  }
  BuildGodManEvent();
}

void GameManager::BuildGodMan() {
  if (GodMan::Current()) return;
  MapPoint* points = MapPoint::Instance;
  eng::GameObject* anchor = points ? points->GodManPos.GetLive() : nullptr;
  if (!anchor) {
    MyDebug::LogError("the map has no god-of-wealth point (MapPoint.GodManPos)");
    return;
  }
  GF::Create("character", "godman", &anchor->transform());
}

// ---- offers

float GameManager::GetMoneyByAdsAfter() const {
  const AdsParameter* row = DataManager::Instance().GetAdsParameter(kMoneyPlacement);
  if (!row) {
    MyDebug::LogError("GameData/AdsParameter.json: no row " + std::to_string(kMoneyPlacement));
    return money_;
  }
  return money_ + row->Parameter2 * RewardBase();
}

float GameManager::GetMoneyByTuhaoAfter() const {
  const NormalEventData* row = DataManager::Instance().GetNormalEventData("2");
  if (!row) {
    MyDebug::LogError("GameData/NormalEvent.json: no event '2'");
    return money_;
  }
  return money_ + row->RewardNumber * RewardBase();
}

float GameManager::GetDiamondByAdsAfter() const {
  const NormalEventData* row = DataManager::Instance().GetNormalEventData("1");
  if (!row) {
    MyDebug::LogError("GameData/NormalEvent.json: no event '1'");
    return diamond_;
  }
  return diamond_ + row->RewardNumber;
}

bool GameManager::NeedShowAds() {
  if (adsInternal < static_cast<float>(DataManager::Instance().config.TuhaoInterval)) return false;
  adsInternal = 0;
  StopCoroutine(countAds_);
  countAds_ = StartCoroutine(CountAds());
  return true;
}

eng::Routine GameManager::CountAds() {
  const float interval = static_cast<float>(DataManager::Instance().config.TuhaoInterval);
  double t = eng::Time::realtimeSinceStartup();
  while (true) {
    co_await eng::NextFrame();
    const double now = eng::Time::realtimeSinceStartup();
    if (now < t + 1) continue;
    adsInternal += 1;  // at most one second a frame
    if (adsInternal >= interval) co_return;
    t = now;
  }
}

void GameManager::IntoTuHaoCd() {
  if (TuHaoCd != 0) return;
  const std::vector<int>& p = DataManager::Instance().config.DelayAdsParam;
  if (p.size() < 4) {
    MyDebug::LogError("GameData/Config.json: DelayAdsParam has no entry 3; no money-event cooldown");
    return;
  }
  TuHaoCd = p[3];
  cooldownTimer_.Kill();
  cooldownTimer_ = eng::DelayRealtime(TuHaoCd, [this] { TuHaoCd = 0; }, eng::Ref<eng::Object>(this));
}

// ---- guide requests

void GameManager::ShowGuide(int Id, eng::GameObject* obj) {
  StartCoroutine(ShowGuideRoutine(Id, eng::Ref<eng::GameObject>(obj)));
}

eng::Routine GameManager::ShowGuideRoutine(int id, eng::Ref<eng::GameObject> obj) {
  eng::Ref<UIBase> open = UIManager::Instance ? UIManager::Instance->GetUI(EUITYPE::UIGuide) : nullptr;
  auto miniGameRuns = [this] { return Active(objMiniGame) || Active(objMiniGame3); };
  // Always at least a frame: requests made together are released together, and only the first
  // of them creates the window. The waits are named locals: g++ 12 destroys a temporary of a
  // co_await expression twice, which would release the captured reference twice.
  eng::WaitWhile noMiniGame(miniGameRuns);
  co_await noMiniGame;
  if (open.GetLive()) {
    eng::WaitWhile windowGone([open] { return open.GetLive() != nullptr; });
    co_await windowGone;
  }
  std::any target;
  if (eng::GameObject* live = obj.GetLive()) target = live;  // one destroyed while waiting is none
  OpenWindow(EUITYPE::UIGuide, {std::any(id), target});
}

// ---- mini-game switch

void GameManager::PlayMiniGame(int level, int realId, int gameType) {
  timeSpeed = eng::Time::timeScale();
  eng::Time::SetTimeScale(1);
  MiniGameLevel = level;
  MiniGameRealLevel = realId;
  OpenWindow(EUITYPE::UIGo2MiniGame, {std::any(0)});
  MVC::Facade::getInstance().SendNotification(MSG::MiniGame, std::any(true));
  switchTimer_.Kill();
  switchTimer_ = eng::DelayRealtime(kSwitchDelay, [this, gameType] { SwitchToMiniGame(gameType); },
                                    eng::Ref<eng::Object>(this));
}

void GameManager::SwitchToMiniGame(int gameType) {
  if (eng::GameObject* cam = objCamera.GetLive()) cam->SetActive(false);
  if (gameType == 3) {
    if (eng::GameObject* root = objMiniGame3.GetLive()) root->SetActive(true);
  } else if (gameType == 1) {
    if (eng::GameObject* root = objMiniGame.GetLive()) root->SetActive(true);
  }
}

void GameManager::Back2Map() {
  eng::Time::SetTimeScale(timeSpeed);
  if (UIManager::Instance) UIManager::Instance->CloseUI(EUITYPE::UIGamming);
  OpenWindow(EUITYPE::UIGo2MiniGame, {std::any(1)});
  MVC::Facade::getInstance().SendNotification(MSG::MiniGame, std::any(false));
  switchTimer_.Kill();
  switchTimer_ = eng::DelayRealtime(kSwitchDelay, [this] { SwitchToMap(); }, eng::Ref<eng::Object>(this));
}

void GameManager::SwitchToMap() {
  if (eng::GameObject* cam = objCamera.GetLive()) cam->SetActive(true);
  for (eng::Ref<eng::GameObject>* root : {&objMiniGame, &objMiniGame3})
    if (eng::GameObject* go = root->GetLive()) go->SetActive(false);
}

void GameManager::GetReward() {
  if (Client::InitType != 2) return;
  Client::InitType = 0;
  if (!Client::GameSuccess) return;
  CreateRewardEffect("money");
  AddMoney(std::max(static_cast<float>(Client::Gain), kMinimumMiniGameGain));
  if (Client::Diamond >= 1) {
    CreateRewardEffect("diamond");
    SetDiamond(diamond_ + static_cast<float>(Client::Diamond));  // no star bonus, no frame wait
    Client::Diamond = 0;
  }
}

}  // namespace GF
