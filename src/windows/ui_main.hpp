// The HUD of a school map (first slice): it sets the star count from the experience, tells the
// player once when the first open task is met and pays a task's reward. Opened by the game
// manager when the school opens.
#pragma once
#include <string>
#include <vector>

#include "framework/windows/ui_base.hpp"
#include "simulation/state/hud_flags.hpp"

namespace GF {

struct TaskData;

class UIMain : public UIBase {
 public:
  // The god of wealth is throwing money / the rich visitor's car is under way (set by the map).
  static inline bool& HasGodMan = HudFlags::HasGodMan;
  static inline bool& HasTemporaryCar = HudFlags::HasTemporaryCar;

  // The exam task may be raised by the next payment from the bar.
  bool needExamTask = false;

  void OnEnter() override;
  std::vector<std::string> ListNotificationInterests() override;
  void HandleNotification(const MVC::INotification& notification) override;

  // Adds the experience and sets the stars from the map's thresholds, with their guides.
  void AddExp(int exp);
  // The notice for the first open task once it is met (stored under its Des1, shown once).
  void CheckTask();
  // Marks the task paid, stores the lists and pays its reward.
  void CompleteTask(TaskData& taskData);
};

}  // namespace GF
