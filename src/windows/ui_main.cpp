/*
 * Turns experience into stars, and task progress into notices and rewards. Entering the window
 * adds zero experience, which sets the stars at once; later gains and task changes arrive as hub
 * notifications. Stored keys decide whether a guide or notice may still appear. Paying a task
 * sends the update that makes CheckTask look at the next one.
 */
#include "windows/ui_main.hpp"

#include <cmath>

#include "data/records/data_manager.hpp"
#include "data/records/task_data.hpp"
#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/startup/client.hpp"
#include "framework/windows/ui_toast.hpp"
#include "services/thinking_sdk.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/state/reward_effect.hpp"
#include "simulation/state/task_check.hpp"

namespace GF {

namespace {
constexpr int kStarGuide1 = 6, kStarGuide2 = 8, kStarGuide9 = 59, kTaskGuide = 99;

void Guide(int id) {
  if (GameManager::Instance) GameManager::Instance->ShowGuide(id);
}

void NineStarCheck() {
  using MV = PlayerData::MapValue;
  int stars = 0;
  // Stars of the three maps are summed, so 5, 4 and 0 reach the nine needed for the guide while 4,
  // 4 and 0 do not.
  for (int map = 0; map < 3; ++map) stars += eng::StoredSettings::GetInt(PlayerData::MapKey(MV::StarCount, map), 0);
  if (stars > 8 && !eng::StoredSettings::HasKey(StoredKeys::StarGuide9)) Guide(kStarGuide9);
}
}  // namespace

void UIMain::OnEnter() {
  UIBase::OnEnter();
  HasGodMan = false;
  AddExp(0);
}

std::vector<std::string> UIMain::ListNotificationInterests() {
  return {MSG::ChangeData, MSG::AddExp, MSG::UpdateTaskMsg, MSGLiteral::PlayAds};
}

void UIMain::HandleNotification(const MVC::INotification& n) {
  const std::string& name = n.Name();
  if (name == MSG::AddExp) {
    if (const int* exp = n.BodyIf<int>()) AddExp(*exp);
  } else if (name == MSG::UpdateTaskMsg) {
    CheckTask();
  }
}

void UIMain::AddExp(int exp) {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  gm->curExp += exp;
  const float a = static_cast<float>(gm->curExp);
  const std::vector<float> t = DataManager::Instance().GetMapExp();
  // The experience has already been added by now; only the stars and guides are skipped.
  if (t.size() < 4) return;  // the configuration check names the missing thresholds
  int stars = 5;
  // The bounds are tested in rising order and the first one above the experience decides. With
  // thresholds 10, 20, 30, 40 and a total of 50, 25 gives 2 stars, 40 gives 4 and 50 gives 5.
  if (a < t[0]) stars = 0;
  else if (a < t[1]) stars = 1;
  else if (a < t[2]) stars = 2;
  else if (a < t[3]) stars = 3;
  else if (a < static_cast<float>(gm->TotalExp)) stars = 4;
  gm->SetStarCount(stars);
  if (stars == 1 && !eng::StoredSettings::HasKey(StoredKeys::StarGuide1)) Guide(kStarGuide1);
  if (stars == 4) {
    eng::StoredSettings::SetInt(StoredKeys::UnlockMap3, 1);
    if (!eng::StoredSettings::HasKey(StoredKeys::StarGuide2)) Guide(kStarGuide2);
  }
  if (stars >= 4) NineStarCheck();
}

void UIMain::CheckTask() {
  for (TaskData& task : DataManager::Instance().GetAllTask()) {
    if (task.IsComplete) continue;
    const std::string key = StoredKeys::TaskShown(task.Des1);
    // Only the first open task counts: if it is unmet or already announced the search ends, even
    // when a later task is met.
    if (!IsCompleted(task) || eng::StoredSettings::HasKey(key)) return;
    eng::StoredSettings::SetInt(key, 1);
    if (UIToast::Instance) UIToast::Instance->ShowToast("93030", 300, true);
    const int mapIndex = PlayerData::CurrentMapIndex();
    // The map is coded in the thousands, so task 2 of map 1 is sent as 2002 and task 2 of map 0 as
    // 1002.
    const int v = task.Index + 1000 * mapIndex + 1000;
    if (ThinkingSDK* sdk = ThinkingSDK::Instance()) {
      sdk->SendEvent(EventID::taskCmpPlayer, v);
      sdk->SendEvent("taskCmpTime" + std::to_string(v), static_cast<int>(std::ceil(Client::GameTime / 60)));
    }
    if (mapIndex == 1 && task.Index <= 2) Guide(kTaskGuide);
    return;
  }
}

void UIMain::CompleteTask(TaskData& taskData) {
  GameManager* gm = GameManager::Instance;
  taskData.IsComplete = true;
  // Completion is saved before the reward is paid, so a stop between the two cannot lead to a
  // second payment.
  DataManager::Instance().SaveTaskData();
  if (gm) {
    if (taskData.RewardType != 0) {
      CreateRewardEffect("diamond");
      gm->AddDiamond(static_cast<float>(taskData.RewardValue));
    } else {
      CreateRewardEffect("money");
      gm->AddMoney(static_cast<float>(taskData.RewardValue));
    }
  }
  MVC::Facade& hub = MVC::Facade::getInstance();
  hub.SendNotification(MSG::UpdateTaskMsg);
  if (!needExamTask) return;
  for (const TaskData& next : DataManager::Instance().GetAllTask())
    if (!next.IsComplete) {
      // needExamTask stays set here, so a later payment tries again. The exam task is raised only
      // when the next open task is unmet or no open task is left.
      if (IsCompleted(next)) return;  // the bar shows a met task first
      break;
    }
  eng::StoredSettings::SetInt(StoredKeys::MapIndexKey(StoredKeys::ExamTask), 1);
  needExamTask = false;
  hub.SendNotification(MSG::UpdateTaskMsg);
}

}  // namespace GF
