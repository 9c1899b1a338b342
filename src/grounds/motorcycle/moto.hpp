// The motorcycle ground of map 2: a student rides one lap on a free, coached bike; its coach
// runs out, commands and runs back. One ride in twenty ends in a fall. No queue: with no bike
// free the student chooses again at once.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "grounds/common/ground.hpp"
#include "simulation/campus/vehicle_body.hpp"
#include "simulation/staff/staff.hpp"

namespace eng {
class Animation;
class GameObject;
}  // namespace eng

namespace GF {

class Moto_Moto;

// The bike coach.
class Staff_Moto : public Staff {
 public:
  void Run();
  void Work() override;
};

class Moto : public Ground {
 public:
  static inline Moto* Instance = nullptr;
  std::vector<eng::Ref<Moto_Moto>> moto;  // scene order, inactive ones included

  Moto();
  // The first bike that is built, free and coached takes the student; none: the failure step.
  void DoMoto(Student& student);
  void Do(Student& student) override { DoMoto(student); }
  std::vector<std::string> ListNotificationInterests() override { return {}; }
  // A rider put aside by the guard goes back under the student node.
  void ReleaseHeld(Student& student) override;

 protected:
  void Start() override;
  void OnDestroy() override;
  void Collect() override;
};

class Moto_Moto : public GroundStation, public VehicleBody {
 public:
  static constexpr float kRide1 = 4.933f, kRide2 = 3.533f, kRide3 = 2.767f, kWalkOff = 1.5f;
  static constexpr float kCoachRun = 15;
  static constexpr int kFallPercent = 5;

  std::vector<eng::Ref<eng::Animation>> _anim;
  eng::Ref<eng::GameObject> objBody;
  eng::Ref<Student> m_student;

  // Built, not busy, with a coach.
  bool Ready() const;
  // The arrival callback of the walk to the bike.
  void Drive(Student& student) { DoAnim(student); }
  void PlayAnim(const std::string& name);
  void LevelUpBefroe();
  void LevelUp();
  // Puts a rider back under the student node at the foot of the bike, shadow shown.
  void PutBack(Student& student);

  eng::GameObject* BodyObject() const override { return objBody.Get(); }
  int BodyOrder() const override { return 2; }

 protected:
  void Start() override;
  void ServiceStart(Student& student) override;

 private:
  eng::Routine Wait2Drive(eng::Ref<Student> student);
  void FindBody();
  void Seat(Student& student);
  void CoachOut();
  void CoachBack();
  // The ride's coach back at its post, idling (a rider that left mid-ride).
  void CoachHome();
  Staff_Moto* LiveCoach() const;
  void WarnOnce(uint32_t bit, const std::string& text);

  eng::Ref<Staff_Moto> rideCoach_;
  eng::Vec3 coachPost_;
  uint32_t warned_ = 0;
};

}  // namespace GF
