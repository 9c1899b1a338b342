/*
 * Runs two kinds of short-lived message with coroutines and tweens. A toast reuses the one panel,
 * so isShow_ guards it from ShowToast until HideToast, whether the routine runs to its end or the
 * component is disabled half-way. A level-up banner is a fresh copy that its own routine destroys,
 * so several can overlap without a flag. Awake binds the controls that both of them depend on.
 */
#include "framework/windows/ui_toast.hpp"

#include "data/text/localization.hpp"
#include "data/text/localization_text.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/template.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/text.hpp"
#include "engine/core/object_path.hpp"

namespace GF {

UIToast* UIToast::Instance = nullptr;

namespace {

// Fades a canvas group in game time; the tween dies with the group and is killed through it.
void Fade(eng::CanvasGroup& group, float to, float seconds) {
  // Both lambdas hold a Ref instead of the reference, so once the group is gone they read 0 and
  // write nothing.
  eng::Ref<eng::CanvasGroup> ref(&group);
  eng::Tweens::To<float>([ref] { return ref ? ref->alpha : 0.0f; },
                         [ref](float a) {
                           if (ref) ref->alpha = a;
                         },
                         to, seconds)
      .SetEase(eng::Ease::Linear)
      .SetTarget(&group);
}

}  // namespace

UIToast::UIToast() {
  controls_.Add("canvas", "Toast", canvas_)
      .Add("txtToast", "Toast/txtToast", txtToast_)
      .Add("objLevelUp", "LevelUp", objLevelUp_, ControlTable::kOptional);
}

void UIToast::ReadFields(const eng::Json& fields) { controls_.ReadFields(fields); }

void UIToast::Awake() {
  Instance = this;
  controls_.Bind(gameObject(), "UIToast");
}

// Switching the toast off stops its routine half-way; without this the flag would stay set
// and every later toast would be dropped.
void UIToast::OnDisable() {
  if (isShow_) HideToast();
}

void UIToast::OnDestroy() {
  // A later toast's Awake may already have replaced Instance, and that one must stay.
  if (Instance == this) Instance = nullptr;
}

eng::GameObject* UIToast::Highlight() const {
  eng::CanvasGroup* panel = canvas_.Get();
  // The highlight is found by position, as the panel's second child, so reordering the children in
  // the template changes what lights up.
  if (!panel || panel->transform().ChildCount() < 2) return nullptr;
  return &panel->transform().GetChild(1)->gameObject();
}

void UIToast::ShowToast(const std::string& msg, float offsetY, bool isLocalation) {
  if (isShow_ || !canvas_ || !txtToast_) return;  // one toast at a time; later ones are dropped
  isShow_ = true;
  txtToast_->text = isLocalation ? Localization::GetValue(msg) : msg;
  StartCoroutine(ToastRoutine(offsetY, msg == kTaskCompleteKey));
}

eng::Routine UIToast::ToastRoutine(float offsetY, bool highlight) {
  eng::CanvasGroup* panel = canvas_.Get();
  eng::Transform& t = panel->transform();
  if (highlight)
    if (eng::GameObject* h = Highlight()) h->SetActive(true);
  eng::Vec3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, offsetY, p.z});
  Fade(*panel, 1, 0.15f);
  co_await eng::WaitSeconds(1.25);
  // With offsetY 100 the panel rises from 100 to 175 between 1.25 s and 1.75 s. The fade-out runs
  // from 1.45 s to 1.65 s, so it is over before HideToast moves the panel back.
  eng::Tweens::LocalMoveY(t, offsetY + 75, 0.5f);
  co_await eng::WaitSeconds(0.2);
  if (canvas_) Fade(*canvas_, 0, 0.2f);
  co_await eng::WaitSeconds(0.3);
  HideToast();
}

void UIToast::HideToast() {
  if (eng::CanvasGroup* still = canvas_.Get()) {
    // The tweens go first, or one still running could overwrite the values reset below. Fade
    // targets the group and not the transform, hence the second kill.
    eng::Tweens::Kill(still->transform());
    eng::Tweens::Kill(still);
    still->alpha = 0;
    still->transform().SetLocalPosition({0, 0, 0});
  }
  if (eng::GameObject* h = Highlight()) h->SetActive(false);
  isShow_ = false;
}

std::string UIToast::LevelUpKey(const std::function<double(int propertyIndex)>& propertyAt) {
  static constexpr const char* kKeys[] = {"930091", "930092", "930093", "930094"};
  // Values 0, 0, 5, 1 stop at index 3 and give kKeys[2], "930093"; property 4 is not asked for.
  for (int index = 1; index <= 4; ++index)
    if (propertyAt(index) != 0) return kKeys[index - 1];
  return {};
}

void UIToast::ShowLevelUpBanner(const std::string& key) {
  eng::GameObject* original = objLevelUp_.Get();
  if (key.empty() || !original) return;
  eng::GameObject* banner = eng::GameObject::Instantiate(original, &transform());
  if (!banner) return;
  if (auto* label = banner->GetComponentInChildren<LocalizationText>(true)) label->SetKey(key);
  banner->SetActive(true);
  banner->transform().SetLocalPosition({0, 200, 0});
  StartCoroutine(LevelUpRoutine(eng::Ref<eng::GameObject>(banner)));
}

// The Ref is taken by value because the routine outlives the call, and it is tested again after
// each wait. The banner climbs from 200 to 275 and is destroyed after 0.75 + 0.2 + 0.3 = 1.25 s.
eng::Routine UIToast::LevelUpRoutine(eng::Ref<eng::GameObject> banner) {
  if (auto* group = banner ? banner->GetComponent<eng::CanvasGroup>() : nullptr) Fade(*group, 1, 0.15f);
  co_await eng::WaitSeconds(0.75);
  if (!banner) co_return;
  eng::Tweens::LocalMoveY(banner->transform(), banner->transform().LocalPosition().y + 75, 0.5f);
  co_await eng::WaitSeconds(0.2);
  if (!banner) co_return;
  if (auto* group = banner->GetComponent<eng::CanvasGroup>()) Fade(*group, 0, 0.2f);
  co_await eng::WaitSeconds(0.3);
  if (banner) eng::Destroy(banner.Get());
}

}  // namespace GF
