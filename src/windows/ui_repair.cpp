/*
 * Shows a countdown for a repair or treatment and lets the player finish a car's repair early
 * through an advert or the free button. Init checks the parameters, fills the texts and starts the
 * countdown; OnEnter then wires the buttons, or closes the window if Init rejected its parameters.
 * Init must therefore run before OnEnter. Close shrinks the window first and hands it to the
 * manager when the animation ends.
 */
#include "windows/ui_repair.hpp"

#include <cstdio>

#include "data/store/stored_keys.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "framework/hub/msg.hpp"
#include "framework/windows/ui_manager.hpp"
#include "grounds/manoeuvre/subject_two.hpp"
#include "grounds/road/subject_three.hpp"
#include "services/union.hpp"
#include "simulation/campus/equipment.hpp"

namespace GF {

UIRepair::UIRepair() {
  // Every control is optional, so a layout may lack some of them; each use below tests the pointer
  // first.
  controls.Add("titleText", titleText_, ControlTable::kOptional)
      .Add("contentText", contentText_, ControlTable::kOptional)
      .Add("btnText", "adBtn/btnText", btnText_, ControlTable::kOptional)
      .Add("leftTime", leftTime_, ControlTable::kOptional)
      .Add("adBtn", adBtn_, ControlTable::kOptional)
      .Add("closeBtn", closeBtn_, ControlTable::kOptional)
      .Add("objFreeBtn", freeBtn_, ControlTable::kOptional);
}

void UIRepair::Init(const MVC::Params& param) {
  badParams_ = false;
  // The casts need the exact types: seconds given as an int, or equipment given as a pointer to a
  // derived class, yields null and the opening is rejected.
  const int* type = param.size() > 0 ? std::any_cast<int>(&param[0]) : nullptr;
  const float* seconds = param.size() > 1 ? std::any_cast<float>(&param[1]) : nullptr;
  Equipment* const* e = param.size() > 2 ? std::any_cast<Equipment*>(&param[2]) : nullptr;
  if (!type || !seconds || !e || (*type != 0 && *type != 1)) {
    MyDebug::LogError("UIRepair: expected [RepairEnum, float seconds, Equipment]; the window closes");
    badParams_ = true;
    return;
  }
  if (eng::Button* free = freeBtn_.Get())
    free->gameObject().SetActive(!eng::StoredSettings::HasKey(StoredKeys::GuideRepair));
  openType = static_cast<RepairEnum>(*type);
  // Fractions are cut off, so 90.7 seconds count down from 90.
  repairTime = static_cast<int>(*seconds);
  equipment = *e;
  const int i = static_cast<int>(openType);
  if (eng::Text* t = titleText_.Get()) t->text = arrTitleStr[i];
  if (eng::Text* t = contentText_.Get()) t->text = arrContentStr[i];
  if (eng::Text* t = btnText_.Get()) t->text = arrBtnStr[i];
  ShowLeft();
  // A countdown left from an earlier Init would go on writing repairTime beside the new one.
  timeTween.Kill();
  eng::Ref<UIRepair> self(this);
  // The value runs linearly from repairTime to 0 over as many seconds, so it drops by one each
  // second. The callbacks hold a Ref because the window may be gone when they run.
  timeTween = eng::Tweens::Value(repairTime, 0, static_cast<float>(repairTime), [self](int v) {
                if (UIRepair* w = self.Get()) {
                  w->repairTime = v;
                  w->ShowLeft();
                }
              })
                  .SetEase(eng::Ease::Linear)
                  .SetTarget(&gameObject())
                  .OnComplete([self] {
                    UIRepair* w = self.Get();
                    if (!w) return;
                    w->Close();
                    // When time runs out under an open tutorial guide, the guide is closed too and
                    // the camera it held is released.
                    if (UIManager::Instance && UIManager::Instance->GetUI(EUITYPE::UIGuide)) {
                      UIManager::Instance->CloseUI(EUITYPE::UIGuide);
                      w->SendNotification(MSG::ResetCamera);
                    }
                  });
}

void UIRepair::ShowLeft() {
  char buf[16];
  // 75 seconds show as 01:15. Minutes are not wrapped into hours, so 6000 seconds show as 100:00.
  std::snprintf(buf, sizeof buf, "%02d:%02d", repairTime / 60, repairTime % 60);
  leftText_ = buf;
  if (eng::Text* t = leftTime_.Get()) t->text = leftText_;
}

void UIRepair::OnEnter() {
  UIBase::OnEnter();
  if (badParams_) {
    if (UIManager::Instance) UIManager::Instance->CloseUI(this);
    return;
  }
  isReward = false;
  transform().SetLocalScale({0, 0, 0});
  eng::Tweens::Scale(transform(), 1.0f, kSwing).SetEase(eng::Ease::OutBack).SetUpdate(true);
  eng::Ref<UIRepair> self(this);
  if (eng::Button* b = adBtn_.Get())
    b->onClick.AddListener([self] {
      if (UIRepair* w = self.Get()) w->OnAdClick();
    });
  if (eng::Button* b = closeBtn_.Get())
    b->onClick.AddListener([self] {
      if (UIRepair* w = self.Get()) w->Close();
    });
  if (eng::Button* b = freeBtn_.Get())
    b->onClick.AddListener([self] {
      if (UIRepair* w = self.Get()) w->GetReward();
    });
}

void UIRepair::OnExit() {
  // Stopping the countdown here keeps its completion from calling Close on a window that has
  // already left.
  timeTween.Kill();
  timeTween = {};
  UIBase::OnExit();
}

void UIRepair::OnAdClick() {
  const AdsType placement = openType == RepairEnum::car ? AdsType::fixcar : AdsType::curestudent;
  eng::Ref<UIRepair> self(this);
  Union::Instance().ShowRewardVideoAd(placement, [self](RewardAdResult r) {
    if (UIRepair* w = self.Get()) w->OnAdResult(r);
  });
}

// The reward is only noted when it is reported and acted on when the advert closes. Closing
// without a reward does nothing, and the flag is cleared so that the next advert must earn its
// own.
void UIRepair::OnAdResult(RewardAdResult r) {
  if (r == RewardAdResult::Reward) isReward = true;
  if (r != RewardAdResult::Close || !isReward) return;
  isReward = false;
  if (openType == RepairEnum::car)
    GetReward();
  else
    MyDebug::Log("立即看诊");
}

void UIRepair::Close() {
  // The countdown, the close button and GetReward can each call this; the flag lets only the first
  // start the shrinking.
  if (!handleAble) return;
  handleAble = false;
  eng::Ref<UIRepair> self(this);
  eng::Tweens::Scale(transform(), 0.0f, kSwing)
      .SetEase(eng::Ease::InBack)
      .SetUpdate(true)
      .OnComplete([self] {
        if (UIRepair* w = self.Get(); w && UIManager::Instance) UIManager::Instance->CloseUI(w);
      });
}

// The window outlives Close until its animation ends, so equipment can still be read here. If the
// equipment is gone, the window closes without a repair.
void UIRepair::GetReward() {
  Close();
  Equipment* e = equipment.GetLive();
  if (!e) return;
  PracticeCar* car = e->GetComponent<SubjectTwo_Car>();
  // The car may belong to either ground, so both component types are tried; equipment with neither
  // is left alone.
  if (!car) car = e->GetComponent<SubjectThree_Car>();
  if (car) car->RepairByAds();
}

}  // namespace GF
