// Every person on a map: passer-by, enrolled, temporary or guide student. Walks with a path
// agent on two graphs (mask 1 outdoors, 2 inside a facility), runs the State machine, grows
// hungry, asks for speech bubbles and is where every service pays the school.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/delayed_calls.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "framework/hub/component_ex.hpp"
#include "simulation/students/state.hpp"
#include "simulation/students/student_data.hpp"

namespace eng {
class Animation;
class GameObject;
class NavAgent;
}  // namespace eng

namespace GF {

class Emoji;

class Student : public ComponentEx {
 public:
  using Callback = std::function<void(Student&)>;
  static constexpr float kWalkSpeed = 7.5f;
  static constexpr float kRunSpeed = 12.5f;
  static constexpr int kMaskOutdoor = 1;
  static constexpr int kMaskFacility = 2;

  Student();

  // The record; shared so a population list keeps it after this object is freed.
  const std::shared_ptr<StudentData>& Record() const { return record_; }

 private:
  std::shared_ptr<StudentData> record_;

 public:
  StudentData& data;
  bool isIll = false;
  bool isGuide = false;
  float moveSpeed = kWalkSpeed;
  float runSpeed = kRunSpeed;
  State curState = State::Npc;
  State lastState = State::Npc;
  bool isShow = false;
  eng::Ref<eng::GameObject> objShadow;
  eng::NavAgent* _ai = nullptr;
  eng::Animation* _anim = nullptr;
  Emoji* emoji = nullptr;
  Callback _callback;
  eng::DelayHandle idleTween;
  eng::DelayHandle toastTween;

  // Binds a record to this new object and sends it to an AIPos point (no state change runs).
  // False, with one log line, when the object has no NavAgent: the caller drops the person.
  bool InitData(const StudentData& record);

  void ChangeState(State state);
  void Move2Pos(eng::Vec3 pos, Callback callback, const std::string& animName = "walk");
  void StopMove(eng::Vec3 angle, bool setPos = false);
  void SetPos(eng::Vec3 pos);
  void ChangeAnim(const std::string& animName);
  void PlayIdle();
  void NextToDo();
  void Delay2ShowToast(float delay, int state);
  void PlayMoneyEffect(float gain);
  bool IsMove() const;
  void HideShadow(bool isHide);

  // Deactivates the object, noting whether hunger ran; Show reactivates it and restarts hunger
  // only then (deactivation stops routines).
  void Hide();
  void Show();

  bool HungerRunning() const { return hunger_.IsRunning(); }
  // After a meal: hunger runs again if it had stopped (it stops once satiety reaches 0, and a
  // fed student that never got hungry again would never come back to the canteen).
  void KeepHungry();
  // The callback Move2Pos will install next frame (the test of the one-frame delay reads it).
  bool HasScheduledCallback() const { return static_cast<bool>(scheduled_); }

 protected:
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Enter(const StateRow& row);
  void Arrive();
  void SetSpeed(float v);
  void SetMask(int mask);
  void AgentOn();
  void WalkTo(eng::Vec3 p, const std::string& clip, float v);
  bool PointOf(const StateRow& row, eng::Vec3& out);
  void StartHunger();
  void DropCallbacks();
  void PlayClip(const std::string& name);
  void WarnOnce(const std::string& key, const std::string& text);
  eng::Routine ConsumeRepletion();
  eng::Routine IdleCycle();

  Callback scheduled_;
  int64_t scheduledFrame_ = 0;
  eng::RoutineHandle hunger_;
  eng::RoutineHandle idleCycle_;
  bool hungerWasRunning_ = false;
  bool failedOnce_ = false;  // the last failed search, handled once
  State failedState_ = State::Npc;
  eng::Vec3 failedAt_;
  bool hidden_ = false;
  uint64_t warned_ = 0;  // one bit per warning kind
  std::string warnedText_;
};

}  // namespace GF
