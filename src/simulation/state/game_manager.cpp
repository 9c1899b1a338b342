#include "simulation/state/game_manager.hpp"

#include <cmath>

#include "data/store/player_data.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/process_state.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("GameManager", &GameManager::ResetInstance);
using MV = PlayerData::MapValue;
}  // namespace

void GameManager::ReadFields(const eng::Json& j) {
  DefaultExp = eng::ReadInt(j, "DefaultExp", 0);
  miniGameRef_ = ReadObjectRef(j, "objMiniGame");
  miniGame3Ref_ = ReadObjectRef(j, "objMiniGame3");
}

void GameManager::Awake() {
  Instance = this;
  objMiniGame = ResolveObjectRef(*this, miniGameRef_, "objMiniGame");
  objMiniGame3 = ResolveObjectRef(*this, miniGame3Ref_, "objMiniGame3");
  const std::string& moneyKey = PlayerData::MapKey(MV::Money);
  money_ = static_cast<float>(eng::StoredSettings::GetNumber(moneyKey, 0.0));
  if (!std::isfinite(money_)) {
    MyDebug::LogError("stored '" + moneyKey + "' is not a number; 0 is used");
    money_ = 0;
  }
  starCount_ = eng::StoredSettings::GetInt(PlayerData::MapKey(MV::StarCount), 0);
}

void GameManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GameManager::SetMoney(float value) {
  money_ = value;
  eng::StoredSettings::SetFloat(PlayerData::MapKey(MV::Money), value);
  MVC::Facade& hub = MVC::Facade::getInstance();
  hub.SendNotification(MSG::ChangeData);
  hub.SendNotification(MSG::ReCheckMoney);
}

void GameManager::SetStarCount(int value) {
  starCount_ = value;
  eng::StoredSettings::SetInt(PlayerData::MapKey(MV::StarCount), value);
  MVC::Facade::getInstance().SendNotification(MSG::ChangeData);
}

}  // namespace GF
