#include "tutorial/ui_guide.hpp"

#include <any>
#include <optional>

#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "framework/hub/msg.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/media/asset_manager.hpp"
#include "framework/windows/ui_manager.hpp"
#include "grounds/breakdown/garage.hpp"
#include "windows/ui_repair.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

void UIGuide::Init(const MVC::Params& param) {
  type = 0;
  obj = nullptr;
  if (!param.empty())
    if (const int* t = std::any_cast<int>(&param[0])) type = *t;
  if (param.size() > 1)
    if (eng::GameObject* const* target = std::any_cast<eng::GameObject*>(&param[1])) obj = *target;
  if (type == 5) StartCoroutine("RepairGuide", RepairGuide());
}

void UIGuide::OpenRepairUI() {
  if (eng::GameObject* car = obj.GetLive())
    for (CarEmoji* emoji : car->GetComponentsInChildren<CarEmoji>(true)) {
      emoji->OnMouseDown();
      break;
    }
  eng::StoredSettings::SetInt(StoredKeys::GuideRepair, 1);
}

eng::Routine UIGuide::RepairGuide() {
  co_await eng::NextFrame{};
  OpenRepairUI();
  // The car's held ring starts in a frame after "GuideRepair" appears.
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  UIManager* ui = UIManager::Instance;
  if (auto* repair = ui ? dynamic_cast<UIRepair*>(ui->GetUI(EUITYPE::UIRepair)) : nullptr) repair->GetReward();
  SendNotification(MSG::ResetCamera);
  if (ui) ui->CloseUI(this);
}

std::vector<std::string> UIGuide::ListNotificationInterests() { return {MSG::RegistrComplete}; }

void UIGuide::HandleNotification(const MVC::INotification& n) {
  if (n.Name() == MSG::RegistrComplete) registrComplete = true;
}

eng::GameObject* UIGuide::CreateGuideStudent() {
  MapPoint* points = MapPoint::Instance;
  eng::GameObject* node = points ? points->StudentNode.GetLive() : nullptr;
  if (!node) {
    MyDebug::LogError("the map has no student node (MapPoint.StudentNode)");
    return nullptr;
  }
  std::optional<eng::Template> t = AssetManager::Instance().LoadAsset<eng::Template>("character", kGuideStudent);
  if (!t) {
    MyDebug::LogError(std::string("asset '") + kGuideStudent + "' of bundle 'character' not found");
    return nullptr;
  }
  eng::GameObject* student = eng::Instantiate(*t, &node->transform());
  if (!student) return nullptr;
  if (eng::GameObject* at = points->GuidePos.GetLive()) student->transform().SetPosition(at->transform().Position());
  // The student actor binds its record and walks to registration once it exists.
  if (GameManager::Instance) GameManager::Instance->SetFakeStudentCount(1);
  return student;
}

}  // namespace GF
