// The toilet block: a men's and a women's side, each with its own stations and queue, chosen by
// the student's sex, and a shared row of wash basins used after a station when one is free.
#pragma once
#include <vector>

#include "simulation/campus/queue_up.hpp"
#include "simulation/facilities/facility.hpp"

namespace GF {

extern const FacilityDescription kToilet;

class Toilet_Man;
class Toilet_Woman;
class Toilet_Washing;

class Toilet : public Facility {
 public:
  static inline Toilet* Instance = nullptr;
  static constexpr float kWashSeconds = 2;

  Toilet() : Facility(kToilet) {}

  std::vector<eng::Ref<FacilityStation>> _man, _woman;
  std::vector<eng::Ref<Toilet_Washing>> _washing;
  std::vector<GF::QueueUp> WomanQueueUpData;  // the men's queue is the building's QueueUpData

  bool DoToilet(Student& student) { return Place(student); }
  // After a station: the first free built basin, or out.
  void Go2Wash(Student& student);
  // The queue callback: no station is tried here; the next retry does it.
  void QueueUpSide(Student& student);

  static bool IsMan(const Student& student);
  std::vector<GF::QueueUp>& QueueOf(const Student& student);
  const std::vector<eng::Ref<FacilityStation>>& StationsOf(const Student& student) const;

  bool StationTest(Student& student) override;
  bool QueueingStep(Student& student) override;
  void ReleaseHeld(Student& student) override;
  void HandleNotification(const MVC::INotification& notification) override;

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void Collect() override;
};

// A station of one side: values are whole numbers with no staff buffs.
class ToiletStation : public FacilityStation {
 public:
  bool IsUrinal() const;
  State ServiceState(const Student& student) const override;
  eng::Vec3 WalkTarget(const Student& student) const override;
  // The clip at the station for its current level.
  std::string Clip() const;
  // After a level-up: a stall above level 2 switches its seated student to the western clip.
  void LevelUp();

 protected:
  void Start() override;
  float Buff(float value, int, bool) const override { return value; }
  void ServiceStart(Student& student) override;
  void RunStep(CompletionStep step, Student& student) override;
};

class Toilet_Man : public ToiletStation {};
class Toilet_Woman : public ToiletStation {};

// A basin: a fixed wash time, its own money, the student's state kept, nothing announced.
class Toilet_Washing : public FacilityStation {
 public:
  static constexpr CompletionStep kSteps[] = {CompletionStep::PayOut, CompletionStep::Income, CompletionStep::Release,
                                              CompletionStep::Leave};
  State ServiceState(const Student& student) const override;
  eng::Vec3 WalkTarget(const Student&) const override { return PlacePos(); }
  std::span<const CompletionStep> Steps() const override { return kSteps; }
  float GetTime(const Student&) const override { return Toilet::kWashSeconds; }
  // The running water: child 1 of the current level model.
  void ShowWater(bool show);
  // The new model's water runs only while the basin is busy.
  void LevelUp();

 protected:
  void Start() override;
  float Buff(float value, int, bool) const override { return value; }
  void ServiceStart(Student& student) override;
  void RunStep(CompletionStep step, Student& student) override;
};

}  // namespace GF
