// The subject-two manoeuvre ground of map 1: a student boards a free car, which drives out to one
// of three roads, plays its manoeuvres there and drives back. A stage interlock keeps at most one
// car in each of the first three stages of a road; each road's coach buffs that road's cars.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "grounds/breakdown/practice_car.hpp"
#include "grounds/common/ground.hpp"
#include "simulation/staff/staff.hpp"

namespace GF {

class Cocah4Two;
class SubjectTwo_Car;

enum class RoadType : int { A = 0, B = 1, C = 2 };

// Parking 0; then road A stages 1-4, road B 5-8, road C 9-12.
enum class CarState : int { Parking = 0, A1, A2, A3, A4, B1, B2, B3, B4, C1, C2, C3, C4 };

// The equipment of one road: its coach and that coach's buffs on the road's time, pay and skill.
class SubjectTwoRoad : public ComponentEx {
 public:
  eng::Ref<Cocah4Two> m_Cocah;
  Equipment* data = nullptr;

  // 1, 2 or 3 for roads A, B and C.
  virtual int RoadIndex() const = 0;
  void InitData();
  float GetTime(float v) const;
  float GetGain(float v) const;
  float GetSpeed(float v) const;
  // The road's live coach, or null.
  const Staff* Coach() const;

 protected:
  void Start() override;
};

class SubjectTwo_OneRoad : public SubjectTwoRoad {
 public:
  int RoadIndex() const override { return 1; }
};
class SubjectTwo_TwoRoad : public SubjectTwoRoad {
 public:
  int RoadIndex() const override { return 2; }
};
class SubjectTwo_ThreeRoad : public SubjectTwoRoad {
 public:
  int RoadIndex() const override { return 3; }
};

class SubjectTwo : public Ground {
 public:
  static inline SubjectTwo* Instance = nullptr;
  std::vector<eng::Ref<SubjectTwo_Car>> cars;  // hierarchy order, inactive ones included
  eng::Ref<SubjectTwoRoad> oneRoad, twoRoad, threeRoad;

  SubjectTwo();
  // The road a car would take now, or null (roadType unchanged).
  const std::vector<eng::Ref<eng::GameObject>>* GetPath(RoadType& roadType) const;
  // No car is in the stage after this one.
  bool CanDrive(CarState state) const;
  SubjectTwoRoad* Road(RoadType road) const;
  // The first broken car a maintainer may take, or null.
  SubjectTwo_Car* GetBreakCar() const;

  bool StationCondition(const FacilityStation& station) const override;
  bool StationTest(Student& student) override;
  bool RetriesOn(std::string_view name) const override;
  void ReleaseHeld(Student& student) override;
  void HandleNotification(const MVC::INotification& notification) override;

 protected:
  void Start() override;
  void OnDestroy() override;
  void Collect() override;
};

class SubjectTwo_Car : public PracticeCar {
 public:
  // Waits of the drive at clip speed 1, in seconds.
  static constexpr float kStart = 1.5f, kClip1 = 4.4f, kClip2 = 13.833f, kClip3 = 4.967f, kClip4 = 12.767f,
                         kClip5AB = 38.4f, kClip5C = 37.2f, kPark = 0.33f;

  CarState curState = CarState::Parking;
  RoadType roadType = RoadType::A;
  std::vector<eng::Ref<eng::GameObject>> path;
  eng::Ref<Student> _curStudent;

  // Takes the road, sets the clip speed and shows the indicator on the body; the kit's station
  // step follows.
  void Board(Student& student);
  // The arrival callback of the walk to the car.
  void Drive(Student& student) { DoAnim(student); }
  // Puts a car whose student left before boarding back in its parking state.
  void Unboard();
  const Staff* RoadCoach() const override;

 protected:
  void ServiceStart(Student& student) override;
  void LateUpdate() override;
  bool HoldsRingForGuide() const override { return true; }

 private:
  eng::Routine Wait2Drive(eng::Ref<Student> student);
  eng::Routine Wait2Complete(eng::Ref<Student> student);
  SubjectTwo* Ground() const;
  // Starts a speed-based Catmull-Rom leg; the flag clears when it ends.
  void Leg(std::vector<eng::Vec3> points);
  void Notify(int step) const;
  bool legRunning_ = false;
};

}  // namespace GF
