// The god-of-wealth visitor: it waits at its spot with a bobbing tip until tapped, offers a
// reward, and when the offer is taken roams the campus throwing money `duration` / `delay`
// times before it walks out through the street; declined, it walks out at once. At the exit it
// arms the event timer again while the day's limit allows.
#pragma once
#include <string>

#include "data/records/normal_event_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/component.hpp"
#include "engine/core/tween.hpp"
#include "engine/anim/animation.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/pointer_events.hpp"

namespace eng {
class GameObject;
}  // namespace eng

namespace GF {

class GodMan : public eng::Component, public eng::IMouseDownHandler {
 public:
  enum class State { Move = 0, Idle = 1, Do = 2, Back = 3 };

  static constexpr const char* kEventId = "3";
  static constexpr int kFocusSize = 36;

  // Template settings: the throwing time and the pause before each throw, in seconds.
  int duration = 15;
  int delay = 3;

  // The visitor on the campus; null when there is none (or it is going).
  static GodMan* Current();
  static void ResetInstance();

  State state() const { return _state; }
  int times() const { return _times; }
  float money() const { return _money; }
  const NormalEventData& data() const { return data_; }
  eng::GameObject* objTips() const;
  eng::TextMesh* label() const { return _text.GetLive(); }

  // Opens the offer while it waits; nothing otherwise.
  void OnClick();
  void OnMouseDown() override { OnClick(); }

  // The amount label: "+amount" rising and fading over its head.
  void AddMoney(float amount);

  // Fields "duration", "delay" (whole seconds), "objTips", "psMoney" (object paths).
  void ReadFields(const eng::Json& j);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void OnOffer(bool taken);
  void WalkOut();
  eng::Routine PlayIdle();
  eng::Routine DoAction();
  eng::Routine PlayWalk(float amount);

  NormalEventData data_;
  State _state = State::Idle;
  int _times = 0;
  float _money = 0;
  bool offerOpen_ = false;
  eng::ObjectRef tipsRef_, psMoneyRef_;
  eng::Ref<eng::GameObject> objTips_, psMoney_;
  eng::Ref<eng::Animation> _anim;
  eng::Ref<eng::NavAgent> _ai;
  eng::Ref<eng::TextMesh> _text;
  eng::TweenHandle tipTween_;
};

}  // namespace GF
