// The tutorial window (first slice): it keeps the guide type and target it was opened with and
// notes the end of any registration, which a guide step waits for. The guide-student step is
// here for the main tutorial to run.
#pragma once
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "framework/windows/ui_base.hpp"

namespace eng {
class GameObject;
}

namespace GF {

class UIGuide : public UIBase {
 public:
  static constexpr const char* kGuideStudent = "xueyuannan1_1";

  int type = 0;
  eng::Ref<eng::GameObject> obj;  // the guide's target, none when not given
  bool registrComplete = false;

  // [guide type (int), target (eng::GameObject*) or none].
  void Init(const MVC::Params& param) override;
  std::vector<std::string> ListNotificationInterests() override;
  void HandleNotification(const MVC::INotification& notification) override;

  // Creates the guide student under the student node at the guide point, bound to a new record
  // and sent to registration, and takes its enrolment place; the student created, or null
  // (logged) when the template is missing or is no student.
  eng::GameObject* CreateGuideStudent();

  // The god-of-wealth guide's taps: the banner (the camera goes to the visitor), the visitor
  // (its offer opens, made free), the offer's claim (taken; the guide closes).
  static constexpr int kGodManGuide = 50;
  void TapGodManBanner();
  void TapGodMan();
  void TapFreeClaim();

  // Guide 5 stand-in: opens the repair window through the car's indicator, stores "GuideRepair",
  // then finishes the repair as the guide's hand on the advert button does, and closes.
  void OpenRepairUI();

 private:
  eng::Routine RepairGuide();
};

}  // namespace GF
