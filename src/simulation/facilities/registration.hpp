// The registration office: desks served by a receptionist turn passers-by into students, with
// waiting chairs and outdoor queue places; it hands each served student to the population.
#pragma once
#include "simulation/facilities/facility.hpp"
#include "simulation/facilities/facility_rows.hpp"

namespace GF {

class Registration : public Facility {
 public:
  static inline Registration* Instance = nullptr;
  static constexpr float kGuideSeconds = 2;

  Registration() : Facility(kRegistration) {}

  bool DoRegistr(Student& student) { return Place(student); }

  bool StationCondition(const FacilityStation& desk) const override;
  // Turned away: back to the street, and its enrolment place is given back.
  void OnFailure(Student& student) override;
  void OnSeated(Student& student, FacilitySeat& seat) override;
  // The tutorial listens for the completion, so an absent student is retried past directly.
  void OnAbandoned(Student* student) override;
  void Leave(Student& student) override;

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Start() override;
  void OnDestroy() override;
};

class Registration_OfficeTable : public FacilityStation {
 public:
  // The guide student is served in a fixed time.
  float GetTime(const Student& student) const override;

 protected:
  // Only the desk's own receptionist buffs its values.
  float Buff(float value, int buffId, bool isAdd) const override;
};

class Registration_Chair : public FacilitySeat {};

}  // namespace GF
