// The canteen: a student reserves a seat at a built table, buys a meal at the counter (money for
// the school), carries it to its seat and eats (satiety for the student). The counter has several
// places and is busy only while all are held; the tables have no busy flag, only their seats.
#pragma once
#include <utility>
#include <vector>

#include "simulation/facilities/facility.hpp"

namespace GF {

extern const FacilityDescription kDiningHall;

class DiningHall_Counter;
class DiningHall_Table;

class DiningHall : public Facility {
 public:
  static inline DiningHall* Instance = nullptr;

  DiningHall() : Facility(kDiningHall) {}

  eng::Ref<DiningHall_Counter> counter;
  std::vector<eng::Ref<DiningHall_Table>> tables;

  bool DoDiningHall(Student& student) { return Place(student); }

  // Admission: a seat at the first built table with one, then the counter; skipped while the
  // counter has no free place.
  bool StationTest(Student& student) override;
  // A canteen without its counter or tables admits nobody, not even to its queue.
  bool QueueingStep(Student& student) override;
  void ReleaseHeld(Student& student) override;
  void HandleNotification(const MVC::INotification& notification) override;
  // Watches a walk to a counter place or a seat: a student that leaves the canteen's care on the
  // way never calls back, so what it held is given up and the waiting are retried.
  void WatchWalk(Student& student);

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void Collect() override;

 private:
  eng::Routine Watch(eng::Ref<Student> student);
};

// Places are offsets from the row's StudentPos; a place whose holder left the canteen is free.
using PlaceMap = std::vector<std::pair<eng::Vec3, eng::Ref<Student>>>;

class DiningHall_Counter : public FacilityStation {
 public:
  PlaceMap _dicStudent;
  int m_studentCount = 0;

  // Recounts the live holders; true when a place is free (a row without places offers none).
  bool HasRoom();
  // Station step: the eating state first, then the first free place and the walk to it.
  void Use(Student& student);
  void DoAnim(Student& student);
  void LeavePlace(const Student& student);

 protected:
  void Start() override;

 private:
  void Fill();
  void Recount();
  eng::Routine Wait2RegistrComplete(eng::Ref<Student> student);
  bool filled_ = false, warned_ = false;
};

class DiningHall_Table : public FacilityStation {
 public:
  static constexpr eng::Vec3 kApproach = {3.5f, 0.35f, 0};

  PlaceMap _dicStudent;

  // Reserves the first free seat for the student: this table, or null when every seat is held.
  DiningHall_Table* FindTable(Student& student);
  // After paying: the seat holder walks here with its meal; every student enters the eating state.
  void Use(Student& student);
  void Eat(Student& student);
  void StudentLeave(const Student& student);
  float GetRepletion(const Student& student) const { return GetSpeed(student); }
  int SeatOf(const Student& student) const;

 protected:
  void Start() override;

 private:
  void Fill();
  eng::Routine Wait2RegistrComplete(eng::Ref<Student> student);
  bool filled_ = false;
};

}  // namespace GF
