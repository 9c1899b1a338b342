// The clinic: patients wait on benches (no queue), see a doctor at a desk, then rest on a bed
// reserved for them when the consultation starts; the school earns at the desk and at the bed.
#pragma once
#include <utility>
#include <vector>

#include "simulation/facilities/facility.hpp"

namespace GF {

extern const FacilityDescription kMedical;

class Medical_Table;
class Medical_Chair;
class Medical_Bed;

class Medical : public Facility {
 public:
  static inline Medical* Instance = nullptr;

  Medical() : Facility(kMedical) {}

  std::vector<eng::Ref<Medical_Table>> tables;
  std::vector<eng::Ref<Medical_Chair>> chairs;
  std::vector<eng::Ref<Medical_Bed>> beds;
  std::vector<std::pair<eng::Ref<Medical_Bed>, eng::Ref<Student>>> _dicBeds;

  void Do(Student& student) override;
  // isIgnor: a seated patient's retry, which needs no free bench seat.
  bool DoMedical(Student& student, bool isIgnor);
  bool CanEnter();
  bool HasBed() const;
  void SetBed(Student& student);
  void LevelBed(const Student& student);
  Medical_Bed* BedOf(const Student& student) const;
  // After the consultation: the seated are retried, then the patient walks to its bed.
  void Go2Bed(Student& student);
  void RetrySeated();

  // The desk test: a built free desk with its doctor while a bed is free.
  bool StationTest(Student& student) override;
  bool SeatStep(Student& student) override;
  void OnSeated(Student& student, FacilitySeat& seat) override;
  void ReleaseHeld(Student& student) override;
  void HandleNotification(const MVC::INotification& notification) override;

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void Collect() override;
};

// A desk: its values take only its own doctor's buffs; after the consultation the bed.
class Medical_Table : public FacilityStation {
 public:
  static constexpr CompletionStep kSteps[] = {CompletionStep::StaffIdle, CompletionStep::PayOut, CompletionStep::Release,
                                              CompletionStep::Bubble,    CompletionStep::Income, CompletionStep::Announce};
  std::span<const CompletionStep> Steps() const override { return kSteps; }

 protected:
  float Buff(float value, int buffId, bool isAdd) const override;
  void ServiceStart(Student& student) override;
  void RunStep(CompletionStep step, Student& student) override;
};

// A bench: busy exactly while every seat is held.
class Medical_Chair : public FacilitySeat {
 public:
  int m_studentCount = 0;
  // Seat step: the illness icon hidden, the first free seat, the walk.
  bool Use(Student& student);
  void Recount();
};

class Medical_Bed : public FacilityStation {
 public:
  static constexpr int kRestBuff = 27;
  static constexpr CompletionStep kSteps[] = {CompletionStep::PayOut, CompletionStep::Leave,  CompletionStep::Release,
                                              CompletionStep::Bubble, CompletionStep::Income, CompletionStep::Announce};
  // Local yaw 90 (or -270), within a tolerance.
  bool IsTurned() const;
  eng::Vec3 WalkTarget(const Student&) const override;
  std::span<const CompletionStep> Steps() const override { return kSteps; }
  float GetTime(const Student& student) const override;

 protected:
  void ServiceStart(Student& student) override;
  void RunStep(CompletionStep step, Student& student) override;
};

}  // namespace GF
