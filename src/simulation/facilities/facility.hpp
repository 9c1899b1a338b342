// The one service protocol every facility runs: a facility component placed on its building, its
// stations and its waiting seats. A facility gives its description row and overrides hooks; the
// steps (arrival, placement, queueing, re-check, station, service routine, completion handling,
// build retry) and the guard that keeps graduates out of service live here only.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "framework/hub/component_ex.hpp"
#include "simulation/facilities/facility_description.hpp"

namespace GF {

class Building;
class Equipment;
class Staff;
class Student;
class FacilityStation;
class FacilitySeat;

class Facility : public ComponentEx {
 public:
  explicit Facility(const FacilityDescription& description) : desc(description) { Enlist(this); }
  ~Facility() override { Delist(this); }

  const FacilityDescription& desc;
  Building* data = nullptr;
  std::vector<eng::Ref<FacilityStation>> stations;  // hierarchy order, inactive ones included
  std::vector<eng::Ref<FacilitySeat>> seats;
  std::vector<eng::Ref<Student>> _queueStudents;    // arrival order, each listed once

  // Arrival step: retries the waiting, lists the student and places it, or runs the failure hook.
  virtual void Do(Student& student);
  // Placement step: station test, seat step, queueing step; false when nothing is free.
  bool Place(Student& student);
  // Queue callback: the student reached its queue place.
  void QueueUp(Student& student);
  // Station test and seat step only; the student stays where it is when nothing is free.
  void ReCheck(Student& student);
  // Every listed student in a waiting state through the placement step, over a snapshot.
  void RetryWaiting();
  // Completion handling: unlists the student, retries the waiting, then the idle check.
  void Completed(const Student* student);

  // The guard: the student exists, is not being destroyed and is in this facility's states.
  bool Guard(const Student* student) const;
  // Frees what a student that left the facility's care held: the station's busy flag, its
  // places and seats and the facility's own reservations; the station's staff idles; then the
  // abandon hook. No pay, income, skill or state change.
  void Abandon(Student* student, FacilityStation* station);

  bool IsListed(const Student* student) const;
  void Unlist(const Student* student);
  // Empties every queue place held by the student.
  void ReleasePlaces(const Student& student);
  // Takes the student off every waiting seat.
  void LeaveSeats(const Student& student);
  // A place or seat held by this student counts as taken.
  bool Holds(const eng::Ref<Student>& holder) const;
  int MapIndex() const;

  // --- hooks ---
  // The facility's own condition on a free built station (registration: a receptionist).
  virtual bool StationCondition(const FacilityStation&) const { return true; }
  virtual bool StationTest(Student& student);
  // Where the facility has seats; a student already seated stays and counts as placed.
  virtual bool SeatStep(Student& student);
  virtual bool QueueingStep(Student& student);
  // A new arrival that found nothing free: the street graph, then the next activity.
  virtual void OnFailure(Student& student);
  // The ground variant: at every placement on a station (the coach works).
  virtual void OnPlacement(Student&) {}
  // The ground variant: after completion handling (the coach idles when nothing is busy).
  virtual void OnIdleCheck() {}
  // Reservations and effects the facility keeps for a student beyond places, seats and stations.
  virtual void ReleaseHeld(Student&) {}
  // A student sat down on a seat (default: re-check it).
  virtual void OnSeated(Student& student, FacilitySeat& seat);
  // After the guard freed an absent student's hold: announce (default) or retry directly.
  virtual void OnAbandoned(Student* student);
  // The leave completion step (default: the way-out state).
  virtual void Leave(Student& student);
  // The ground variant: runs before the station test; true when it dealt with the student itself
  // (a study ground without its coach sends it away), which counts as placed.
  virtual bool GroundTest(Student&) { return false; }
  // What the queue callback and the bubble completion step ask to show (default: the row's bubble).
  virtual int BubbleArgument(const Student&) const { return desc.queueBubble; }
  // Further notifications on which the waiting are retried (a repaired car, a free road).
  virtual bool RetriesOn(std::string_view) const { return false; }

  std::vector<std::string> ListNotificationInterests() override;
  void HandleNotification(const MVC::INotification& notification) override;

  // Walk callbacks hold a plain pointer (small enough to need no allocation) and ask here
  // whether the kit component is still alive before using it.
  static bool Live(const eng::Object* kitComponent);
  static void Enlist(const eng::Object* kitComponent);
  static void Delist(const eng::Object* kitComponent);
  static void ResetLive();

 protected:
  void Start() override;
  void OnDestroy() override;
  // Takes the stations and seats among the building's descendants.
  virtual void Collect();

 private:
  std::vector<eng::Ref<Student>> snapshot_;  // the retry pass's copy, kept for its capacity
  int retrying_ = 0;
};

// The practice-ground variant: a coach (a piece's staff) works at every placement on a station
// and idles once a completion leaves no station busy. Grounds have no waiting seats.
class GroundFacility : public Facility {
 public:
  using Facility::Facility;
  // The ground's coach (default: the staff of the first staffed piece that is not a station).
  virtual Staff* Coach() const;
  bool AnyStationBusy() const;
  void OnPlacement(Student& student) override;
  void OnIdleCheck() override;
};

// A station of a facility: one student at a time, busy from Use to its release step.
class FacilityStation : public ComponentEx {
 public:
  FacilityStation() { Facility::Enlist(this); }
  ~FacilityStation() override { Facility::Delist(this); }
  Equipment* data = nullptr;
  eng::Ref<Facility> facility;
  eng::Ref<Student> current;  // the student it was given, until its release

  // Built, not busy, with the row values placing needs (a row without them is logged once).
  bool IsFree();
  Staff* GetStaff() const;

  // Station step: busy, the service state, the walk to the station.
  void Use(Student& student);
  // Service start: the arrival callback of the walk (guarded).
  void DoAnim(Student& student);

  // Service seconds, money and skill per service, computed afresh at each call.
  virtual float GetTime(const Student& student) const;
  virtual float GetGain(const Student& student) const;
  virtual float GetSpeed(const Student& student) const;

  // The walk target: the row's StudentPos[0] or the facility's approach offset (a station whose
  // offset is a field of its own gives it here).
  virtual eng::Vec3 Target() const;
  eng::Vec3 PlacePos() const;
  eng::Vec3 PlaceRotate() const;
  void Release();

  // Hooks of a station whose service state, walk or steps differ by student or by kind (the
  // toilets' urinals and stalls, a basin that keeps the state); defaults: the description's.
  virtual State ServiceState(const Student& student) const;
  virtual eng::Vec3 WalkTarget(const Student&) const { return Target(); }
  virtual const char* WalkClip() const { return "walk"; }
  virtual std::span<const CompletionStep> Steps() const;

 protected:
  void Start() override;
  // Watches the walk to the station: a student that leaves the facility's care on the way
  // never calls back, so the station is released for it here.
  void Update() override;
  // A value through the staff buffs (default: every staffed piece of the building in order).
  virtual float Buff(float value, int buffId, bool isAdd) const;
  // The service start in the facility's order (default: idle clip, staff work, ring, placing,
  // routine).
  virtual void ServiceStart(Student& student);
  // The pieces the service start is made of.
  void StaffWork();
  void ShowRing(Student& student);
  void PlaceAtStation(Student& student);
  void StartService(Student& student);
  // The skill or satiety step (default: none).
  virtual void AddSkill(Student&) {}
  // One completion step for a live student.
  virtual void RunStep(CompletionStep step, Student& student);
  // The service wait every station shares: the student's service time (a frame when it has
  // none), then `done` for a student still in the facility's care; one that left it goes back to
  // the facility with `released` as the station to free. `own`, when given, is cleared on waking
  // so that the steps may start this station's next service without stopping this one.
  using ServiceDone = std::function<void(Facility&, Student&)>;
  eng::Routine AfterServiceTime(eng::Ref<Student> student, FacilityStation* released,
                                eng::RoutineHandle* own, ServiceDone done);

 private:
  void RunSteps(const eng::Ref<Student>& student);
  eng::RoutineHandle service_;
  bool approaching_ = false;
  bool warned_ = false;
};

// A waiting seat: one or more seats from its row's StudentPos, in order.
class FacilitySeat : public ComponentEx {
 public:
  FacilitySeat() { Facility::Enlist(this); }
  ~FacilitySeat() override { Facility::Delist(this); }
  Equipment* data = nullptr;
  eng::Ref<Facility> facility;
  std::vector<std::pair<eng::Vec3, eng::Ref<Student>>> _dicStudent;

  // Built, with a row, and a seat that is free.
  bool IsFree();
  // Seat step on this seat: the first free seat takes the student; false when none.
  bool FindChair(Student& student);
  // The arrival callback of the walk to the seat (guarded).
  virtual void Rest(Student& student);
  void StudentLeave(const Student& student);
  // The seat offset the student holds, or none.
  const eng::Vec3* SeatOf(const Student& student) const;
  bool HoldsAnyone() const;

 protected:
  void Start() override;

 private:
  void Fill();
  bool filled_ = false;
  bool warned_ = false;
};

}  // namespace GF
