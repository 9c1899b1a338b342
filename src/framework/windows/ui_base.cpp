/*
 * Supplies what all windows share: template fields, control binding at wake-up, the input flag,
 * the camera shield and delayed buttons. handleAble follows focus, set by OnEnter and OnResume and
 * cleared by OnPause and OnExit. The camera shield is switched on in OnEnter and off in OnExit, so
 * needShieldCameraCtrl should not change between the two.
 */
#include "framework/windows/ui_base.hpp"

#include "data/records/data_manager.hpp"
#include "data/util/gf_util.hpp"
#include "engine/core/template.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/core/object_path.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/button_audio.hpp"

namespace GF {

void UIBase::Awake() {
  ComponentEx::Awake();
  // The result is not used: a window that lacks a required control still wakes, with that member
  // null.
  controls.Bind(gameObject(), UITypeName(UIType));
}

void UIBase::ReadFields(const eng::Json& fields) {
  if (auto it = fields.find("UIType"); it != fields.end()) {
    std::optional<EUITYPE> type;
    // Names and numbers share one parser, so the number 3 is passed as the text "3"; any other
    // JSON kind leaves type empty and ends in the error below.
    if (it->is_string()) type = ParseUIType(it->get<std::string>());
    else if (it->is_number_integer()) type = ParseUIType(std::to_string(it->get<int>()));
    if (!type) throw eng::FieldError("UIType", "expected a window type name such as \"UIMain\" or a number 0 to 43");
    UIType = *type;
  }
  if (auto it = fields.find("UILevelType"); it != fields.end()) {
    std::optional<EUILEVELTYPE> level;
    if (it->is_string()) level = ParseUILevel(it->get<std::string>());
    else if (it->is_number_integer()) level = ParseUILevel(std::to_string(it->get<int>()));
    if (!level) throw eng::FieldError("UILevelType", "expected \"Main\", \"Middle\" or \"Tip\"");
    UILevelType = *level;
  }
  // The current value is the fallback, so a template without the field keeps what the window's
  // class has set.
  needShieldCameraCtrl = eng::ReadBool(fields, "needShieldCameraCtrl", needShieldCameraCtrl);
  controls.ReadFields(fields);
}

void UIBase::OnEnter() {
  gameObject().SetActive(true);
  handleAble = true;
  if (needShieldCameraCtrl) SendNotification(MSG::ShieldCamera, true);
  // Buttons that already have a ButtonAudio are skipped, so none gets a second one.
  for (eng::Button* button : gameObject().GetComponentsInChildren<eng::Button>(true))
    if (!button->gameObject().GetComponent<ButtonAudio>()) button->gameObject().AddComponent<ButtonAudio>();
}

void UIBase::OnResume() { handleAble = true; }

void UIBase::OnPause() { handleAble = false; }

void UIBase::OnExit() {
  handleAble = false;
  if (needShieldCameraCtrl) SendNotification(MSG::ShieldCamera, false);
}

void UIBase::Delay2ShowButton(eng::Button* button, float delay) {
  if (!button) return;
  // The call may come after the button is destroyed, so it holds a reference it can test instead
  // of the raw pointer.
  eng::Ref<eng::Button> target(button);
  const float wait = static_cast<float>(DataManager::Instance().config.AdsDelay) + delay;
  // Drops handles of calls that have ended, so the list does not grow with each use of the window.
  std::erase_if(delayedButtons_, [](const eng::DelayHandle& h) { return !h.IsActive(); });
  delayedButtons_.push_back(GFUtil::Instance().Delay2Do(wait, [target] {
    eng::Button* b = target.GetLive();
    if (!b) return;
    b->gameObject().SetActive(true);
    eng::Tweens::Scale(b->transform(), 1.0f, 0.25f).SetEase(eng::Ease::OutBack).SetUpdate(true);
  }));
}

void UIBase::OnDestroy() {
  ComponentEx::OnDestroy();
  for (auto& h : delayedButtons_) h.Kill();
  delayedButtons_.clear();
}

eng::GameObject* UIBase::FindControl(std::string_view path) const { return eng::FindRelative(gameObject(), path); }

}  // namespace GF
