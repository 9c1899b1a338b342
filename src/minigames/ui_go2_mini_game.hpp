// The transition between the map and a mini-game: its bar fills in 0.5 s of real time, then it
// closes. Opened with [0] on the way in and [1] on the way back, when it also stops the
// mini-game's sounds and pays the mini-game's reward.
#pragma once
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "framework/windows/ui_base.hpp"

namespace eng {
class Image;
}

namespace GF {

class UIGo2MiniGame : public UIBase {
 public:
  static constexpr double kBarSeconds = 0.5;

  UIGo2MiniGame();

  // 0 entering a mini-game, 1 back to the map.
  int mode = 0;

  void Init(const MVC::Params& param) override;
  void OnEnter() override;

 private:
  eng::Routine Fill();
  eng::Ref<eng::Image> imgProgress_;
};

}  // namespace GF
