/*
 * Keeps the map's balances and counters in step with stored settings and opens the school. Awake
 * loads the stored values through the same setters that later changes use, so loading also writes
 * them back and sends their notifications. Start then calls Begin if the guide key is stored;
 * Begin adds up experience, arms the HUD and event timers, starts the passers-by and restores the
 * students. Student lists are saved on pause, at the end of Begin and on destruction, whereas the
 * setters write their values at once.
 */
#include "simulation/state/game_manager.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "data/records/data_manager.hpp"
#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/dr_building.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/process_state.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/camera.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/startup/client.hpp"
#include "framework/windows/ui_manager.hpp"
#include "services/app_pause.hpp"
#include "services/thinking_sdk.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"

namespace GF {

namespace {
// The value itself is not used; initialising it registers the reset that clears Instance.
const bool kProcessReset = eng::AddProcessReset("GameManager", &GameManager::ResetInstance);
using MV = PlayerData::MapValue;

// The scene's buildings of the subject-two ground and of the garage, found by name until those
// grounds have classes of their own.
constexpr const char* kSubjectTwoBuilding = "M1kemu2";
constexpr const char* kGarageBuilding = "M1weixiuchang";

// Both the tier of a school with nothing stored and the upper limit of the valid range.
constexpr int kDefaultTier = 6;

// A stored float, or fallback (logged with the key) when it is not a finite number.
float StoredFloat(const std::string& key, float fallback) {
  // The number is tested as a double before narrowing, so a NaN or an infinity never reaches the
  // balances.
  const double v = eng::StoredSettings::GetNumber(key, fallback);
  if (!std::isfinite(v)) {
    MyDebug::LogError("stored '" + key + "' is not a number; " + std::to_string(static_cast<int>(fallback)) +
                      " is used");
    return fallback;
  }
  return static_cast<float>(v);
}

eng::GameObject* MainCameraObject() {
  eng::Camera* c = eng::Camera::Main();
  return c ? &c->gameObject() : nullptr;
}
}  // namespace

// References are only read here; Awake resolves them to objects.
void GameManager::ReadFields(const eng::Json& j) {
  DefaultExp = eng::ReadInt(j, "DefaultExp", 0);
  miniGameRef_ = ReadObjectRef(j, "objMiniGame");
  miniGame3Ref_ = ReadObjectRef(j, "objMiniGame3");
}

void GameManager::Awake() {
  // Set before InitData, whose setters notify the hub, so a listener that reads Instance already
  // finds this manager.
  Instance = this;
  objCamera = MainCameraObject();
  objMiniGame = ResolveObjectRef(*this, miniGameRef_, "objMiniGame");
  objMiniGame3 = ResolveObjectRef(*this, miniGame3Ref_, "objMiniGame3");
  pauseSubscription_ = AppPause::Subscribe(eng::Ref<eng::Object>(this), [this](bool paused) {
    if (paused) SaveData();
  });
  InitData();
}

void GameManager::InitData() {
  CanBreak = eng::StoredSettings::HasKey(StoredKeys::CanBreak);
  SetDiamond(StoredFloat(PlayerData::Diamond, 0));
  const bool firstMap = PlayerData::CurrentMapIndex() == 0;
  // The star count is still 0 here, so the breakdown check inside SetMoney returns early and
  // loading a balance cannot set off the breakdown.
  SetMoney(StoredFloat(PlayerData::MapKey(MV::Money), firstMap ? 1000.0f : 2000.0f));
  SetStarCount(eng::StoredSettings::GetInt(PlayerData::MapKey(MV::StarCount), 0));
  SetCurStudentCount(eng::StoredSettings::GetInt(PlayerData::MapKey(MV::CurStudentCount), 0));
  SetGraduateStudentCount(eng::StoredSettings::GetInt(PlayerData::MapKey(MV::GraduateStudentCount), 0));
  SetTotalStudentCount(eng::StoredSettings::GetInt(PlayerData::MapKey(MV::TotalStudentCount), 0));
  SetExamCD(eng::StoredSettings::GetInt(PlayerData::MapKey(MV::ExamCD), 300));

  const std::string tierKey = StoredKeys::MapIndexKey(StoredKeys::SchoolLevel);
  if (!eng::StoredSettings::HasKey(StoredKeys::NewVersion)) {
    // Schools from before the tiers start in the tier their stars earned.
    eng::StoredSettings::SetInt(StoredKeys::NewVersion, 1);
    // Needs the star count loaded above: 0 stars give tier 6, 3 stars give tier 3 and 5 stars give
    // tier 1. A new school passes through here as well and gets the default 6.
    eng::StoredSettings::SetInt(tierKey, std::abs(starCount_ - kDefaultTier));
  }
  int tier = eng::StoredSettings::GetInt(tierKey, kDefaultTier);
  if (tier < 1 || tier > kDefaultTier) {
    // The stored text stays as it is; only the capacity reads a tier that exists.
    MyDebug::LogError("stored '" + tierKey + "' is " + std::to_string(tier) + ", outside 1-6; the capacity uses the nearest tier");
    tier = tier < 1 ? 1 : kDefaultTier;
  }
  // Capacity is worked out from the tier instead of being read back from its own key. Tier 6 gives
  // 20 places and tier 1 gives 5 x 10 + 20 = 70.
  SetMaxStudentCount(std::abs(tier - kDefaultTier) * 10 + 20);
}

void GameManager::Start() {
  if (eng::GameObject* cam = MainCameraObject()) objCamera = cam;  // the scene's camera wakes after us
  if (Client::InitType == 1) {
    // Cleared before the window opens so that the next map scene does not show the exam result
    // again.
    Client::InitType = 0;
    examTimer_.Kill();
    examTimer_ = eng::DelayRealtime(0.01, [] {
      if (!UIManager::Instance) return;
      UIManager::Instance->CloseUI(EUITYPE::UITest);
      UIManager::Instance->OpenUI(EUITYPE::UIExamResult);
    }, eng::Ref<eng::Object>(this));
  }
  if (eng::StoredSettings::HasKey(StoredKeys::Guide)) Begin();
}

void GameManager::OnDestroy() {
  SaveData();
  for (eng::DelayHandle* h : {&pickTimer_, &godManTimer_, &hudTimer_, &examTimer_, &switchTimer_, &cooldownTimer_})
    h->Kill();
  AppPause::Unsubscribe(pauseSubscription_);
  // Another manager may have taken Instance by now, and its pointer must not be cleared.
  if (Instance == this) Instance = nullptr;
}

void GameManager::Begin() {
  // Once per scene: a second opening would restore the saved lists over the students on the map.
  if (begun_) return;
  begun_ = true;
  // A building counts 20 towards the total and 20 per level towards the current value; equipment
  // counts its maximum and its present level. One level-1 building with one item at level 3 of 10
  // gives 30 and 23 before DefaultExp is taken off both.
  TotalExp = 0;
  curExp = 0;
  if (Map* map = Map::Instance) {
    for (const eng::Ref<Building>& ref : map->Buildings) {
      const Building* b = ref.Get();
      if (!b) continue;
      TotalExp += 20;
      curExp += 20 * b->Level;
      for (const eng::Ref<Equipment>& er : b->Equipments)
        if (const Equipment* e = er.Get()) {
          TotalExp += e->MaxLevel();
          curExp += e->Level;
        }
    }
  }
  TotalExp -= DefaultExp;
  curExp -= DefaultExp;

  hudTimer_.Kill();
  hudTimer_ = eng::DelayRealtime(0.02, [] {
    if (UIManager::Instance) UIManager::Instance->OpenUI(EUITYPE::UIMain);
  }, eng::Ref<eng::Object>(this));

  BuildPickEvent();
  if (const NormalEventData* row = DataManager::Instance().GetNormalEventData("3")) {
    // The interval must be replaced before the timer is armed, because BuildGodManEvent reads it
    // when it sets the delay.
    GodManInterval = row->EventIntervalTime;
    GodManEventPro = row->Probability;
    BuildGodManEvent();
  } else {
    MyDebug::LogError("GameData/NormalEvent.json: no event '3'; the god of wealth does not come");
  }
  StartNpcRoutine();
  if (eng::StoredSettings::HasKey(StoredKeys::Guide)) CreateDefaultStudent();
  // The lists the school opens with (as restored, or the main tutorial's) go with their count.
  SaveData();
  // Written after the test above, which must still see whether the school had been opened before.
  // From the next scene on, Start finds the key and calls Begin itself.
  eng::StoredSettings::SetInt(StoredKeys::Guide, 1);
}

// ---- setters

void GameManager::SendPay(const char* type, const char* id, float before, float after) {
  // The third argument is true for spending. Going from 500 to 300 sends true, 500, -200 and 300;
  // an unchanged balance sends false with a difference of 0.
  ThinkingSDK::SendPayEvent(type, id, after < before, before, after - before, after);
}

void GameManager::SetMoney(float value) {
  const float before = money_;
  money_ = value;
  eng::StoredSettings::SetFloat(PlayerData::MapKey(MV::Money), value);
  // Runs after money_ is assigned, since the rule compares the new balance with the garage's cost.
  if (PlayerData::CurrentMapIndex() == 0) CheckBreakdown();
  MVC::Facade& hub = MVC::Facade::getInstance();
  hub.SendNotification(MSG::ChangeData);
  hub.SendNotification(MSG::ReCheckMoney);
  SendPay("money", "0", before, value);
}

// Diamonds are stored under one key shared by the maps, while money has a key per map.
void GameManager::SetDiamond(float value) {
  const float before = diamond_;
  diamond_ = value;
  eng::StoredSettings::SetFloat(PlayerData::Diamond, value);
  MVC::Facade& hub = MVC::Facade::getInstance();
  hub.SendNotification(MSG::ChangeData);
  hub.SendNotification(MSG::ReCheckMoney);
  SendPay("diamond", "1", before, value);
}

// The breakdown rule is not tested here, so reaching the third star takes effect at a later
// SetMoney on the first map.
void GameManager::SetStarCount(int value) {
  starCount_ = value;
  eng::StoredSettings::SetInt(PlayerData::MapKey(MV::StarCount), value);
  MVC::Facade::getInstance().SendNotification(MSG::ChangeData);
}

void GameManager::SetMaxStudentCount(int value) {
  maxStudentCount_ = value;
  eng::StoredSettings::SetInt(PlayerData::MapKey(MV::MaxStudentCount), value);
  MVC::Facade::getInstance().SendNotification(MSG::ChangeData);
}

void GameManager::SetCurStudentCount(int value) {
  curStudentCount_ = value;
  eng::StoredSettings::SetInt(PlayerData::MapKey(MV::CurStudentCount), value);
  MVC::Facade::getInstance().SendNotification(MSG::ChangeData);
}

void GameManager::SetGraduateStudentCount(int value) {
  graduateStudentCount_ = value;
  eng::StoredSettings::SetInt(PlayerData::MapKey(MV::GraduateStudentCount), value);
  MVC::Facade::getInstance().SendNotification(MSG::ChangeData);
}

void GameManager::SetTotalStudentCount(int value) {
  totalStudentCount_ = value;
  eng::StoredSettings::SetInt(PlayerData::MapKey(MV::TotalStudentCount), value);
}

void GameManager::SetExamCD(int value) {
  examCD_ = value;
  eng::StoredSettings::SetInt(PlayerData::MapKey(MV::ExamCD), value);
}

// ---- economy

void GameManager::AddMoney(float money, float delay, bool playEft) {
  const int s = starCount_;
  // The bonus starts with a jump: 100 stays 100 at 1 star, becomes 130 at 2 and 160 at 4.
  SetMoney(money_ + (s < 2 ? money : money * (1 + 0.15f * static_cast<float>(s))));
}

void GameManager::AddDiamond(float diamond, float delay) { StartCoroutine(WaitDiamond(diamond)); }

eng::Routine GameManager::WaitDiamond(float diamond) {
  co_await eng::NextFrame();
  // The balance is read after the wait, so requests made in the same frame add up: 10 with +5 and
  // +3 ends at 18.
  SetDiamond(diamond_ + diamond);
}

void GameManager::CheckBreakdown() {
  if (CanBreak || starCount_ < 3 || !Map::Instance) return;
  const Building* subjectTwo = Map::Instance->FindBuilding(kSubjectTwoBuilding);
  const Building* garage = Map::Instance->FindBuilding(kGarageBuilding);
  // The rule needs subject two built and the garage not yet built; Data is tested because the cost
  // is read from it next.
  if (!subjectTwo || subjectTwo->Level < 1 || !garage || !garage->Data || garage->Level >= 1) return;
  if (money_ < static_cast<float>(garage->Data->Cost())) return;
  // Set and stored before the message goes out, so a listener that changes the money does not
  // trigger it again, and neither does a later session.
  CanBreak = true;
  eng::StoredSettings::SetInt(StoredKeys::CanBreak, 1);
  MVC::Facade::getInstance().SendNotification(MSG::CarBreak);
}

}  // namespace GF
