// The indicators over a student: the service ring, the skill and satiety bars, the speech bubble,
// the illness icon and countdown, and the floating amount the school just earned.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/delayed_calls.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"

namespace eng {
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace eng

namespace GF {

// Each indicator runs its own tweens, so several can play over one student at once. Calls return
// at once; the animations finish by tween or delayed call.
class Emoji : public eng::Component {
 public:
  // Size of a full bar: ShowBar scales the height by the value and keeps the width.
  static constexpr float kBarWidth = 0.16f;
  static constexpr float kBarHeight = 0.88f;

  // Filled by Awake; an empty one means the template gave no object for it.
  eng::Ref<eng::GameObject> objProgress, objSubjectOne, objSubjectTwo, objSubjectThree, objSubjectFour, objMoto, objYLJ,
      objWJJ, objZTC, objZZJ, objRepletion, objIll, objIllProgress;
  eng::SpriteRenderer* Toast = nullptr;
  eng::TextMesh* txtMsg = nullptr;
  eng::TextMesh* Text = nullptr;
  // True from an accepted ShowToast until its delayed fade-out starts.
  bool isShowing = false;
  // The delayed call that ends the bubble; OnDestroy kills it.
  eng::DelayHandle tweener;

  // The ring empties from 360 to 0 in the given seconds, then its object is switched off.
  void ShowProgress(float time);
  // The name passed along must match an entry of kObjectFields, or Missing would find no bit for
  // it and warn on each call.
  void ShowSubjectOne(float oldValue, float newValue, float duration) {
    ShowBar(objSubjectOne, "objSubjectOne", oldValue, newValue, duration);
  }
  void ShowSubjectTwo(float oldValue, float newValue, float duration) {
    ShowBar(objSubjectTwo, "objSubjectTwo", oldValue, newValue, duration);
  }
  void ShowSubjectThree(float oldValue, float newValue, float duration) {
    ShowBar(objSubjectThree, "objSubjectThree", oldValue, newValue, duration);
  }
  void ShowSubjectFour(float oldValue, float newValue, float duration) {
    ShowBar(objSubjectFour, "objSubjectFour", oldValue, newValue, duration);
  }
  void ShowMoto(float oldValue, float newValue, float duration) {
    ShowBar(objMoto, "objMoto", oldValue, newValue, duration);
  }
  void ShowYLJ(float oldValue, float newValue, float duration) {
    ShowBar(objYLJ, "objYLJ", oldValue, newValue, duration);
  }
  void ShowWJJ(float oldValue, float newValue, float duration) {
    ShowBar(objWJJ, "objWJJ", oldValue, newValue, duration);
  }
  void ShowZTC(float oldValue, float newValue, float duration) {
    ShowBar(objZTC, "objZTC", oldValue, newValue, duration);
  }
  void ShowZZJ(float oldValue, float newValue, float duration) {
    ShowBar(objZZJ, "objZZJ", oldValue, newValue, duration);
  }
  void ShowRepletion(float oldValue, float newValue, float duration) {
    // Only the target is capped: a newValue of 1.3 ends at 1, a height of 0.88, while oldValue
    // passes through unchanged.
    ShowBar(objRepletion, "objRepletion", oldValue, newValue < 1 ? newValue : 1, duration);
  }
  void ShowToast(int state);
  void ShowIll(bool show);
  void AddMoney(float money);
  void ShowIllProgress(int time);

  // "mm:ss" of whole seconds.
  static std::string CountdownText(int seconds);

  // Template fields: one object path per indicator (absent ones stay unset, logged once on use).
  void ReadFields(const eng::Json& j);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ShowBar(const eng::Ref<eng::GameObject>& bar, const char* field, float oldValue, float newValue, float duration);
  // Shared by the service ring and the illness countdown; the ring itself is the renderer on the
  // owner's first child.
  void RunRing(eng::GameObject& ringOwner, float time);
  void Missing(const char* field);

  // Field names with their unresolved references, kept from ReadFields until Awake.
  std::vector<std::pair<std::string, eng::ObjectRef>> refs_;
  // One bit per index of kObjectFields, set once its warning has been logged.
  uint32_t missing_ = 0;
};

}  // namespace GF
