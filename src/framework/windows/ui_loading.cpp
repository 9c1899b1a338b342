/*
 * Runs the start-up window as two coroutines joined by a tween. LoadRoutine waits for the client
 * and starts the tween that drives the bar and its label; the tween's completion starts
 * WaitRoutine, which closes the window once isOver is set. The InitOver notification sets isOver
 * and may come before or after the tween exists, so both cases apply the faster time scale. isFCM
 * must be settled before OnEnter, which reads it once.
 */
#include "framework/windows/ui_loading.hpp"

#include "data/store/stored_keys.hpp"
#include "engine/core/format.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/template.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/audio_manager.hpp"
#include "framework/startup/client.hpp"
#include "framework/windows/ui_manager.hpp"
#include "services/thinking_sdk.hpp"

namespace GF {

namespace {

// showGuide is static and outlives each window, so a process reset has to drop the installed
// callback.
const bool kProcessReset = eng::AddProcessReset("UILoading", [] { UILoading::showGuide = nullptr; });

constexpr int kFunnelShown = 1;
constexpr int kFunnelLeft = 2;
constexpr int kFirstGuide = 1;

// Only the presence of the key counts; its value is not read.
bool GuideFinished() { return eng::StoredSettings::HasKey(StoredKeys::Guide); }

}  // namespace

void UILoading::ReadFields(const eng::Json& fields) {
  UIBase::ReadFields(fields);
  if (auto it = fields.find("loadingTime"); it != fields.end()) {
    if (!it->is_number() || it->get<float>() <= 0)
      throw eng::FieldError("loadingTime", "expected a number of seconds above 0");
    loadingTime = it->get<float>();
  }
}

UILoading::UILoading() {
  controls.Add("imgProgress", imgProgress_).Add("txtProgress", txtProgress_).Add("txtLoading", txtLoading_, ControlTable::kOptional);
}

void UILoading::Init(const MVC::Params& param) {
  if (param.empty()) return;
  // The pointer form of any_cast yields null for another type instead of throwing, so an int
  // parameter is logged and isFCM keeps its value.
  if (const bool* blocking = std::any_cast<bool>(&param[0]))
    isFCM = *blocking;
  else
    eng::Log::Error("UILoading: the first parameter must be a bool; the bar runs");
}

void UILoading::OnEnter() {
  UIBase::OnEnter();
  // An unfinished main tutorial starts again from nothing.
  if (!GuideFinished()) eng::StoredSettings::DeleteAll();
  // With isFCM set no tween is made, so WaitRoutine never starts and the window does not close
  // itself.
  if (!isFCM) StartCoroutine(LoadRoutine());
}

void UILoading::Start() {
  if (ThinkingSDK* sdk = ThinkingSDK::Instance()) sdk->SendFunnelEvent(kFunnelShown);
}

void UILoading::OnExit() {
  UIBase::OnExit();
  if (ThinkingSDK* sdk = ThinkingSDK::Instance()) sdk->SendFunnelEvent(kFunnelLeft);
}

void UILoading::OnDestroy() {
  UIBase::OnDestroy();
  tweener_.Kill();
}

std::vector<std::string> UILoading::ListNotificationInterests() { return {MSGLiteral::InitOver}; }

void UILoading::HandleNotification(const MVC::INotification& notification) {
  if (notification.Name() != MSGLiteral::InitOver) return;
  // With a loadingTime of 30 and 10 s already run, the remaining 20 s take about 1.3 s. If
  // LoadRoutine has not made the tween yet, isOver makes it apply this scale later.
  tweener_.SetTimeScale(kFinishTimeScale);
  isOver = true;
}

std::string UILoading::ProgressText(float fill) { return eng::ToStringF(fill * 100.0f, 0) + "%"; }

void UILoading::SetFill(float fill) {
  if (eng::Image* bar = imgProgress_.Get()) bar->SetFillAmount(fill);
  if (eng::Text* label = txtProgress_.Get()) label->text = ProgressText(fill);
}

eng::Routine UILoading::LoadRoutine() {
  co_await eng::WaitUntil([] { return Client::IsReady; });
  eng::Ref<UILoading> self(this);
  // The tween's callbacks capture a reference and test it, as the window may be gone when they
  // run. Without the window or its image the getter reports 1, the end value.
  tweener_ = eng::Tweens::To<float>([self] { return self && self->imgProgress_ ? self->imgProgress_->FillAmount() : 1.0f; },
                                    [self](float fill) {
                                      if (self) self->SetFill(fill);
                                    },
                                    1.0f, loadingTime)
                 .SetEase(eng::Ease::Linear)
                 .SetLink(&gameObject())
                 .OnComplete([self] {
                   if (self) self->StartCoroutine(self->WaitRoutine());
                 });
  // "InitOver" before the bar could start still finishes it fast.
  if (isOver) tweener_.SetTimeScale(kFinishTimeScale);
}

// The bar can be full before InitOver arrives: if initialisation takes 40 s and loadingTime is 30,
// the window stays at 100% for the last 10 s.
eng::Routine UILoading::WaitRoutine() {
  co_await eng::WaitUntil([this] { return isOver; });  // the routine dies with the window
  // The window is destroyed only at the end of the frame, so the lines below still run on a live
  // object.
  if (UIManager* ui = UIManager::Instance) ui->CloseUI(this);
  if (AudioManager* audio = AudioManager::Instance) audio->PlayBGM();
  if (!GuideFinished() && showGuide) showGuide(kFirstGuide);
}

}  // namespace GF
