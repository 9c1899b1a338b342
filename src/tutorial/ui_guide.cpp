/*
 * Runs single steps of the tutorial. Init stores the guide type and target and, for type 5, starts
 * a routine that opens and finishes a car repair and then closes this window. The other steps are
 * public methods for a caller to run: one creates a student and sends it to registration, and the
 * rest tap the god-of-wealth visitor and claim its offer.
 */
#include "tutorial/ui_guide.hpp"

#include <any>
#include <optional>

#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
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
#include "simulation/events/god_man.hpp"
#include "simulation/events/god_man_spine.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"
#include "simulation/students/student_data.hpp"
#include "windows/ui_get_money.hpp"

namespace GF {

void UIGuide::Init(const MVC::Params& param) {
  // Both fields are cleared first, because a missing or wrongly typed parameter is skipped and
  // would otherwise leave the values of an earlier opening.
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
  // Stored after the tap, since UIRepair::Init hides its free button once this key exists.
  eng::StoredSettings::SetInt(StoredKeys::GuideRepair, 1);
}

eng::Routine UIGuide::RepairGuide() {
  co_await eng::NextFrame{};
  OpenRepairUI();
  // The car's held ring starts in a frame after "GuideRepair" appears.
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  UIManager* ui = UIManager::Instance;
  // If the repair window did not open, the cast gives null and the step still resets the camera
  // and closes.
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
  eng::GameObject* go = eng::Instantiate(*t, &node->transform());
  if (!go) return nullptr;
  Student* student = go->GetComponent<Student>();
  std::string id = go->Name();
  // The suffix must go before the id is parsed: in "xueyuannan1_1(Clone)" the part after "_" would
  // be "1(Clone)", which is no number, and the sex would fall to 0.
  if (const size_t clone = id.find("(Clone)"); clone != std::string::npos) id.erase(clone);
  // InitData logs its own failure, so only a missing component is reported here. Either way the
  // new object is destroyed, leaving no half-made person on the map.
  if (!student || !student->InitData(StudentData(id))) {
    if (!student) MyDebug::LogError(std::string("asset '") + kGuideStudent + "' of bundle 'character' has no Student");
    eng::GameObject::DestroyImmediate(go);
    return nullptr;
  }
  if (eng::GameObject* at = points->GuidePos.GetLive()) {
    go->transform().SetPosition(at->transform().Position());
    // The agent is moved along with the transform, and before ChangeState, so that the walk to
    // registration starts from the guide point.
    if (student->_ai) student->_ai->Warp(at->transform().Position());
  }
  student->isGuide = true;
  student->ChangeState(State::Go2Registr);
  if (GameManager::Instance) GameManager::Instance->SetFakeStudentCount(1);
  return go;
}

void UIGuide::TapGodManBanner() {
  if (GodManSpine* spine = GodManSpine::Instance) spine->OnClick();
}

void UIGuide::TapGodMan() {
  GodMan* god = GodMan::Current();
  if (!god) {
    eng::Log::Warning("god-of-wealth guide: no visitor on the map");
    return;
  }
  // The tap opens the offer, so the lookup below must come after it.
  god->OnClick();
  if (UIGetMoney* offer = UIManager::Instance ? UIManager::Instance->GetUI<UIGetMoney>(EUITYPE::UIGetMoney) : nullptr)
    offer->SetFree();
}

void UIGuide::TapFreeClaim() {
  if (UIGetMoney* offer = UIManager::Instance ? UIManager::Instance->GetUI<UIGetMoney>(EUITYPE::UIGetMoney) : nullptr)
    offer->Free();
  if (UIManager::Instance) UIManager::Instance->CloseUI(this);
}

}  // namespace GF
