// The repair window: a countdown of the car's repair and an offer to finish it at once for a
// rewarded video (a free button while the repair guide has never run).
#pragma once
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "framework/windows/ui_base.hpp"
#include "grounds/breakdown/garage.hpp"
#include "services/reward_ad_result.hpp"

namespace eng {
class Button;
class Text;
class GameObject;
}  // namespace eng

namespace GF {

class Equipment;

class UIRepair : public UIBase {
 public:
  static constexpr float kSwing = 0.25f;
  static inline const char* const arrTitleStr[] = {"维修中...", "看诊中..."};
  static inline const char* const arrContentStr[] = {"科技在进步，使用现代修车技术马上修复你的教练车",
                                                     "使用现代医疗一起协助看诊，一秒一个病人！"};
  static inline const char* const arrBtnStr[] = {"立即维修", "立即诊治"};

  UIRepair();

  RepairEnum openType = RepairEnum::car;
  int repairTime = 0;
  eng::Ref<Equipment> equipment;
  bool isReward = false;
  eng::TweenHandle timeTween;

  // [RepairEnum as int, seconds left (float), Equipment*]; other types log and close.
  void Init(const MVC::Params& param) override;
  void OnEnter() override;
  void OnExit() override;
  // The advert button.
  void OnAdClick();
  // What the video reports: the claim runs on a close after a reward.
  void OnAdResult(RewardAdResult result);
  // Closing: only while the window can be handled.
  void Close();
  // Closes, then finishes the car's repair at once (even when the closing is refused).
  void GetReward();
  const std::string& LeftTimeText() const { return leftText_; }

 private:
  void ShowLeft();
  eng::Ref<eng::Text> titleText_, contentText_, btnText_, leftTime_;
  eng::Ref<eng::Button> adBtn_, closeBtn_, freeBtn_;
  std::string leftText_;
  bool badParams_ = false;
};

}  // namespace GF
