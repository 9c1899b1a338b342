/*
 * Init stores the mode, and OnEnter starts a coroutine that redraws the bar each frame and reads
 * the mode once the bar is full.
 */
#include "minigames/ui_go2_mini_game.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/windows/ui_manager.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

UIGo2MiniGame::UIGo2MiniGame() { controls.Add("imgProgress", imgProgress_, ControlTable::kOptional); }

void UIGo2MiniGame::Init(const MVC::Params& param) {
  // A missing or non-int first parameter leaves 0, the way in.
  mode = 0;
  if (!param.empty())
    if (const int* m = std::any_cast<int>(&param[0])) mode = *m;
}

void UIGo2MiniGame::OnEnter() {
  UIBase::OnEnter();
  StartCoroutine(Fill());
}

eng::Routine UIGo2MiniGame::Fill() {
  const double start = eng::Time::realtimeSinceStartup();
  while (true) {
    // After 0.25 s f is 0.5; a long frame can push it past 1, so the drawn value is capped.
    const double f = (eng::Time::realtimeSinceStartup() - start) / kBarSeconds;
    if (eng::Image* bar = imgProgress_.Get()) bar->SetFillAmount(static_cast<float>(std::min(f, 1.0)));
    if (f >= 1) break;
    co_await eng::NextFrame();
  }
  // Copied before CloseUI, so the reward step reads no member of a closed window.
  const int was = mode;
  if (was == 1) MVC::Facade::getInstance().SendNotification(MSG::StopMiniAudio);
  if (UIManager::Instance) UIManager::Instance->CloseUI(this);
  if (was == 1 && GameManager::Instance) GameManager::Instance->GetReward();
}

}  // namespace GF
