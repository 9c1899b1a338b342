// The subject-three road test of map 1: the coach of a free car walks aboard, the student boards,
// and the car drives out through the barrier gate, follows the route in a fixed time, comes back
// through the gate's other barrier and parks; the coach then walks back to its post. One car at
// a time starts through the gate.
#pragma once
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/tween.hpp"
#include "grounds/breakdown/practice_car.hpp"
#include "grounds/common/ground.hpp"

namespace GF {

class SubjectThree_Car;
class Staff;

// The gate: its lock (the equipment's busy flag), its progress ring and its two barriers.
class SubjectThree_Pole : public ComponentEx {
 public:
  static inline SubjectThree_Pole* Instance = nullptr;
  static constexpr float kAutoUnlock = 10, kSwing = 0.5f, kOpen = 2;

  Equipment* data = nullptr;
  eng::Ref<eng::GameObject> objProgress;
  std::vector<eng::Ref<eng::GameObject>> In, Out;

  bool Locked() const;
  // Locks the gate; it unlocks by itself after 10 s unless the car opens it.
  void DoWork();
  // Opens the way out; the seconds the car waits.
  float DoOutAnim();
  void Back();
  // Seconds of the ring (property 8).
  float RingTime() const;

  void ReadFields(const eng::Json& j);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  eng::Routine Wait2UnWork();
  eng::Routine GoOut();
  eng::Routine BackRoutine();
  // Every live pole of the list swings to the given angle about x.
  static void Swing(const std::vector<eng::Ref<eng::GameObject>>& poles, float x, bool reset);
  eng::ObjectRef progressRef_;
  eng::ObjectRef inRef_, outRef_;  // groups: the poles are the children
};

class SubjectThree : public Ground {
 public:
  static inline SubjectThree* Instance = nullptr;
  std::vector<eng::Ref<SubjectThree_Car>> cars;

  SubjectThree();
  SubjectThree_Car* GetBreakCar() const;
  bool StationCondition(const FacilityStation& station) const override;
  bool StationTest(Student& student) override;
  void ReleaseHeld(Student& student) override;

 protected:
  void Start() override;
  void OnDestroy() override;
  void Collect() override;
};

class SubjectThree_Car : public PracticeCar {
 public:
  static constexpr float kCoachSpeed = 10, kStart = 1.5f, kBackWait = 0.5f, kPark = 0.33f, kGateRun = 15;
  static inline const eng::Vec3 kCoachBoard{0, 0, -3};

  std::vector<eng::Vec3> path;
  eng::Ref<Student> _curStudent;

  // The coach walks aboard and the clip speed is set; the kit's station step follows.
  void Board(Student& student);
  void Drive(Student& student) { DoAnim(student); }
  // A car whose student left before the drive: the coach walks back and the car is free.
  void Unboard();
  // The coach this drive took: it counts as aboard once inactive or gone.
  Staff* RideCoach() const;
  bool CoachAboard() const;

 protected:
  void ServiceStart(Student& student) override;
  void FixedUpdate() override;

 private:
  eng::Routine Wait2Drive(eng::Ref<Student> student);
  void Leg(std::vector<eng::Vec3> points, eng::PathType type, float value, bool speedBased);
  void CoachHome();
  void WalkCoach(eng::Vec3 to, bool aboard);
  bool legRunning_ = false;
  eng::Ref<Staff> rideCoach_;
};

}  // namespace GF
