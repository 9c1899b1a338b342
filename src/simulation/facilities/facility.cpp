/*
 * Takes a student from arrival at a facility through a station, a waiting seat or a queue place to
 * completion. The way-in registry calls Do, Place tries the options in order, and a station's Use
 * starts a walk whose arrival begins a timed service ending in a list of completion steps.
 * Completed then offers the freed room to the students still listed. The student's current state
 * decides whether it still counts: once that state lies outside the facility's family, its holds
 * read as free and Abandon clears them.
 */
#include "simulation/facilities/facility.hpp"

#include <algorithm>

#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/transform.hpp"
#include "engine/nav/nav_agent.hpp"
#include "framework/startup/client.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/student.hpp"
#include "simulation/students/way_in_registry.hpp"

namespace GF {

namespace {
// A row can place a student only with a place and a facing.
bool RowPlaces(const Equipment* e) {
  return e && e->Data && !e->Data->StudentPos().empty() && !e->Data->StudentRotate().empty();
}

std::vector<const eng::Object*>& LiveKit() {
  static std::vector<const eng::Object*> live;
  return live;
}
const bool kProcessReset = eng::AddProcessReset("Facility", &Facility::ResetLive);

void WarnRow(const eng::Component& c, const char* what) {
  eng::Log::Warning("'" + c.gameObject().Path() + "' " + what +
                    ": no equipment, or its row has no StudentPos or StudentRotate; it is skipped");
}
}  // namespace

// ---- facility ---------------------------------------------------------------------------------

bool Facility::Live(const eng::Object* c) {
  // Compares addresses only and never reads through the pointer, so a walk callback may ask about
  // a component that has since been deleted.
  const auto& live = LiveKit();
  return c && std::find(live.begin(), live.end(), c) != live.end();
}
void Facility::Enlist(const eng::Object* c) {
  if (!Live(c)) LiveKit().push_back(c);
}
void Facility::Delist(const eng::Object* c) { std::erase(LiveKit(), c); }
void Facility::ResetLive() { LiveKit().clear(); }


int Facility::MapIndex() const { return desc.MapIndexOf(Client::SceneIndex); }

void Facility::Start() {
  data = GetComponent<Building>();
  Collect();
  if (data) {
    data->QueueUpData.clear();
    if (MapPoint* mp = MapPoint::Instance; mp && desc.points) {
      const MapPoint::Points& list = mp->*desc.points;
      // Queue places start at the third point: a list of five points gives three places, from
      // indices 2, 3 and 4, and a list of two or fewer gives none, so QueueingStep then fails.
      for (size_t i = 2; i < list.size(); ++i) data->QueueUpData.push_back({list[i], nullptr});
    }
  } else {
    eng::Log::Warning("'" + gameObject().Path() + "' " + std::string(desc.facility) + ": no Building on its object");
  }
  eng::Ref<Facility> self(this);
  WayInRegistry::Register(desc.wayIn, this, [self](Student& s) {
    if (Facility* f = self.Get()) f->Do(s);
  });
}

void Facility::OnDestroy() {
  WayInRegistry::Unregister(desc.wayIn, this);
  ComponentEx::OnDestroy();
}

// List order is service order, because StationTest and SeatStep take the first free entry. Station
// and seat methods read facility->desc, so they depend on the back reference set here.
void Facility::Collect() {
  stations.clear();
  seats.clear();
  for (FacilityStation* st : gameObject().GetComponentsInChildren<FacilityStation>(true)) {
    st->facility = this;
    stations.emplace_back(st);
  }
  for (FacilitySeat* seat : gameObject().GetComponentsInChildren<FacilitySeat>(true)) {
    seat->facility = this;
    seats.emplace_back(seat);
  }
}

bool Facility::Guard(const Student* student) const {
  // Membership follows from the state alone: a change to a state of another family ends the
  // facility's care with no call to the facility. Through Holds, that student's seat or queue
  // place then reads as free even before its entry is cleared.
  return student && !student->IsDestroying() && RowOf(student->curState).family == desc.family;
}

bool Facility::Holds(const eng::Ref<Student>& holder) const { return Guard(holder.GetLive()); }

bool Facility::IsListed(const Student* student) const {
  return std::any_of(_queueStudents.begin(), _queueStudents.end(),
                     [&](const eng::Ref<Student>& r) { return r.Get() == student; });
}

void Facility::Unlist(const Student* student) {
  // Entries whose student is gone go too: they can never be served again.
  std::erase_if(_queueStudents, [&](const eng::Ref<Student>& r) { return !r || r.Get() == student; });
}

void Facility::ReleasePlaces(const Student& student) {
  if (!data) return;
  // The GF:: is needed, because inside Facility the plain name QueueUp finds the member function.
  for (GF::QueueUp& q : data->QueueUpData)
    if (q.student.Get() == &student) q.student.Reset();
}

void Facility::LeaveSeats(const Student& student) {
  for (const eng::Ref<FacilitySeat>& seat : seats)
    if (FacilitySeat* s = seat.Get()) s->StudentLeave(student);
}

void Facility::Do(Student& student) {
  // Those already waiting get their chance before the newcomer is tried. A student that is still
  // listed keeps its earlier position.
  RetryWaiting();
  if (!IsListed(&student)) _queueStudents.emplace_back(&student);
  if (!Place(student)) {
    Unlist(&student);
    OnFailure(student);
  }
}

bool Facility::Place(Student& student) {
  if (GroundTest(student)) return true;
  if (StationTest(student)) return true;
  if (desc.HasSeats() && SeatStep(student)) return true;
  if (desc.HasQueue() && QueueingStep(student)) return true;
  return false;
}

bool Facility::StationTest(Student& student) {
  for (const eng::Ref<FacilityStation>& ref : stations) {
    FacilityStation* st = ref.Get();
    if (!st || !st->IsFree() || !StationCondition(*st)) continue;
    // Nothing changes until a free station is found, so a waiting student that fails here keeps
    // its seat or queue place. The old holds are cleared by address, so the state change made by
    // Use doesn't hinder that.
    OnPlacement(student);
    st->Use(student);
    LeaveSeats(student);
    ReleasePlaces(student);
    return true;
  }
  return false;
}

bool Facility::SeatStep(Student& student) {
  for (const eng::Ref<FacilitySeat>& ref : seats) {
    // FindChair sets this state before the walk, so a student still on its way to a chair is also
    // left alone and isn't given a second one.
    if (student.curState == desc.seatState) return true;
    FacilitySeat* seat = ref.Get();
    if (seat && seat->IsFree() && seat->FindChair(student)) {
      ReleasePlaces(student);
      return true;
    }
  }
  return false;
}

bool Facility::QueueingStep(Student& student) {
  if (!data) return false;
  // Giving up its own place first lets a queueing student move up, and at worst it gets the same
  // place back. With places 0 and 1 held and its own at 2, it takes 2 again; once 0 is free, it
  // walks to 0.
  if (student.curState == desc.queueState) ReleasePlaces(student);
  for (GF::QueueUp& q : data->QueueUpData) {
    if (Holds(q.student) || !q.QueueUpPoint) continue;
    q.student = &student;
    student.Move2Pos(q.QueueUpPoint->transform().Position(), [f = this](Student& s) {
      if (Live(f)) f->QueueUp(s);
    });
    return true;
  }
  return false;
}

void Facility::OnFailure(Student& student) {
  if (student._ai) student._ai->graphMask = Student::kMaskOutdoor;
  student.NextToDo();
}

void Facility::QueueUp(Student& student) {
  if (!Guard(&student)) return Abandon(&student, nullptr);
  student.StopMove({0, desc.queueFacingY[static_cast<size_t>(MapIndex())], 0});
  student.ChangeState(desc.queueState);
  student.Delay2ShowToast(5, BubbleArgument(student));
  // RetryWaiting passes over students that aren't in a waiting state, so a station freed during
  // the walk may have been missed; ask once more now.
  ReCheck(student);
}

void Facility::ReCheck(Student& student) {
  if (!Guard(&student)) return;
  if (StationTest(student)) return;
  if (desc.HasSeats()) SeatStep(student);
}

// Example without seats, with A on queue place 0, B on place 1 and one station just freed: A gets
// the station and gives up place 0; B finds the station busy, releases 1 and takes 0. Each
// student's state is read at its turn, so changes made by a nested pass are seen.
void Facility::RetryWaiting() {
  std::erase_if(_queueStudents, [](const eng::Ref<Student>& r) { return !r; });
  // A pass walks a copy, so placing never changes the list it walks; a pass started inside
  // another (a placement that notifies) takes a copy of its own.
  auto pass = [&](const std::vector<eng::Ref<Student>>& list) {
    for (const eng::Ref<Student>& ref : list)
      if (Student* s = ref.GetLive(); s && desc.IsWaiting(s->curState)) Place(*s);
  };
  if (retrying_ > 0) {
    // Reusing snapshot_ here would invalidate the iterators of the outer pass that is walking it.
    const std::vector<eng::Ref<Student>> nested = _queueStudents;
    pass(nested);
    return;
  }
  ++retrying_;
  snapshot_.assign(_queueStudents.begin(), _queueStudents.end());
  pass(snapshot_);
  snapshot_.clear();
  --retrying_;
}

void Facility::Completed(const Student* student) {
  // The student is unlisted first so that the retry can't place it again. The idle check comes
  // last because the retry may have put a station back to work.
  Unlist(student);
  RetryWaiting();
  OnIdleCheck();
}

void Facility::OnSeated(Student& student, FacilitySeat&) { ReCheck(student); }

void Facility::OnAbandoned(Student* student) {
  if (!desc.completion.empty())
    SendNotification(std::string(desc.completion), std::any(eng::Ref<Student>(student)));
  else
    Completed(student);
}

// The holds must be cleared before OnAbandoned, because that leads to a retry which can hand the
// same station or place to the next student. With a null student the station is still freed and
// the hook still runs.
void Facility::Abandon(Student* student, FacilityStation* station) {
  if (station) {
    station->Release();
    if (Staff* staff = station->GetStaff()) staff->PlayIdleAnim();
  }
  if (student) {
    ReleasePlaces(*student);
    LeaveSeats(*student);
    ReleaseHeld(*student);
  }
  OnAbandoned(student);
}

void Facility::Leave(Student& student) { student.ChangeState(desc.wayOut); }

std::vector<std::string> Facility::ListNotificationInterests() {
  std::vector<std::string> names;
  if (!desc.completion.empty()) names.emplace_back(desc.completion);
  names.emplace_back(MSG::BuildEquipment);
  for (std::string_view n : desc.extraInterests)
    if (!n.empty()) names.emplace_back(n);
  return names;
}

void Facility::HandleNotification(const MVC::INotification& n) {
  const eng::Ref<Student>* body = n.BodyIf<eng::Ref<Student>>();
  Student* student = body ? body->Get() : nullptr;
  if (!desc.completion.empty() && n.Name() == desc.completion) {
    Completed(student);
  } else if (n.Name() == MSG::BuildEquipment) {
    RetryWaiting();
  } else if (n.Name() == MSG::ReCheck) {
    if (Student* s = body ? body->GetLive() : nullptr) ReCheck(*s);
  } else if (RetriesOn(n.Name())) {
    RetryWaiting();
  }
}

// ---- ground variant ---------------------------------------------------------------------------

Staff* GroundFacility::Coach() const {
  if (!data) return nullptr;
  for (const eng::Ref<Equipment>& ref : data->Equipments) {
    const Equipment* e = ref.Get();
    if (!e || e->GetComponent<FacilityStation>()) continue;
    if (Staff* s = e->Staff.Get()) return s;
  }
  return nullptr;
}

bool GroundFacility::AnyStationBusy() const {
  for (const eng::Ref<FacilityStation>& ref : stations)
    if (const FacilityStation* st = ref.Get(); st && st->data && st->data->IsWork) return true;
  return false;
}

void GroundFacility::OnPlacement(Student&) {
  if (Staff* coach = Coach()) coach->Work();
}

void GroundFacility::OnIdleCheck() {
  if (AnyStationBusy()) return;
  if (Staff* coach = Coach()) coach->PlayIdleAnim();
}

// ---- station ----------------------------------------------------------------------------------

void FacilityStation::Start() { data = GetComponent<Equipment>(); }

Staff* FacilityStation::GetStaff() const { return data ? data->Staff.Get() : nullptr; }

bool FacilityStation::IsFree() {
  // IsFree can be asked before this station's Start has run, so the equipment is looked up here
  // too. A true result also promises Use, Target and PlacePos a non-null data and at least one
  // place.
  if (!data) data = GetComponent<Equipment>();
  if (!RowPlaces(data)) {
    if (!warned_) WarnRow(*this, "station");
    warned_ = true;
    return false;
  }
  return data->Level >= 1 && !data->IsWork;
}

eng::Vec3 FacilityStation::Target() const {
  const Facility* f = facility.Get();
  const eng::Vec3 at = transform().Position();
  if (!f || f->desc.stationTargetFromRow) return at + data->Data->StudentPos()[0];
  // The offset is added without the station's rotation. A station at (10, 0, 4) with an approach
  // of (3, 0, 0) is walked to at (13, 0, 4); PlaceAtStation then moves the student to the
  // StudentPos[0] offset.
  return at + f->desc.stationApproach[static_cast<size_t>(f->MapIndex())];
}

eng::Vec3 FacilityStation::PlacePos() const { return transform().Position() + data->Data->StudentPos()[0]; }
eng::Vec3 FacilityStation::PlaceRotate() const { return data->Data->StudentRotate()[0]; }

State FacilityStation::ServiceState(const Student&) const { return facility->desc.serviceState; }

std::span<const CompletionStep> FacilityStation::Steps() const {
  const FacilityDescription& d = facility->desc;
  return {d.steps.data(), static_cast<size_t>(d.stepCount)};
}

void FacilityStation::Release() {
  if (data) data->IsWork = false;
  current.Reset();
  approaching_ = false;
}

void FacilityStation::Use(Student& student) {
  // Busy is set first so that a retry set off by a later step can't give this station out twice.
  // The watch is armed before Move2Pos so that, should the arrival callback come at once, DoAnim's
  // disarming isn't undone.
  data->IsWork = true;
  current = &student;
  approaching_ = true;
  if (const State st = ServiceState(student); st != student.curState) student.ChangeState(st);
  student.Move2Pos(
      WalkTarget(student),
      [st = this](Student& s) {
        if (Facility::Live(st)) st->DoAnim(s);
      },
      WalkClip());
}

void FacilityStation::Update() {
  if (!approaching_) return;
  Facility* f = facility.Get();
  Student* s = current.GetLive();
  if (!data || !data->IsWork) {
    approaching_ = false;
    return;
  }
  if (f && f->Guard(s)) return;
  // Disarm before Abandon, not after: Abandon can lead to a retry that calls Use on this very
  // station and arms the watch for the next student.
  approaching_ = false;
  if (f) f->Abandon(s, this);
}

void FacilityStation::DoAnim(Student& student) {
  // The walk watch ends here. From now on the guard is asked again only when AfterServiceTime
  // wakes, so a student that leaves in mid-service keeps the station busy until its service time
  // has run out.
  approaching_ = false;
  Facility* f = facility.Get();
  if (!f) return;
  if (!f->Guard(&student)) return f->Abandon(&student, this);
  ServiceStart(student);
}

void FacilityStation::ServiceStart(Student& student) {
  student.PlayIdle();
  StaffWork();
  ShowRing(student);
  PlaceAtStation(student);
  StartService(student);
}

void FacilityStation::StaffWork() {
  if (Staff* s = GetStaff()) s->Work();
}

void FacilityStation::ShowRing(Student& student) {
  if (student.emoji) student.emoji->ShowProgress(GetTime(student));
}

void FacilityStation::PlaceAtStation(Student& student) {
  if (facility && !facility->desc.stationTargetFromRow) student.SetPos(PlacePos());
  student.StopMove(PlaceRotate(), true);
}

void FacilityStation::StartService(Student& student) {
  StopCoroutine(service_);
  const eng::Ref<Student> ref(&student);
  service_ = StartCoroutine(AfterServiceTime(ref, this, &service_,
                                             [this, ref](Facility&, Student&) { RunSteps(ref); }));
}

float FacilityStation::Buff(float value, int buffId, bool isAdd) const {
  const Building* b = data ? data->m_Building.Get() : nullptr;
  return b ? BuffChain(*b, buffId, value, isAdd) : value;
}

namespace {
float Property(const Equipment* e, int index) {
  return e && index >= 0 ? static_cast<float>(e->GetCurPropertyWithLink(index)) : 0.0f;
}
}  // namespace

float FacilityStation::GetTime(const Student&) const {
  const FacilityDescription& d = facility->desc;
  return Buff(Property(data, d.timeProperty), d.timeBuff, false);
}

float FacilityStation::GetGain(const Student&) const {
  const FacilityDescription& d = facility->desc;
  return Buff(Property(data, d.gainProperty), d.gainBuff, true);
}

float FacilityStation::GetSpeed(const Student&) const {
  const FacilityDescription& d = facility->desc;
  // Returns before Buff, so that no staff buff can turn a missing property into a gain.
  if (d.skillProperty == FacilityDescription::kNoProperty) return 0;
  return Buff(Property(data, d.skillProperty), d.skillBuff, true);
}

eng::Routine FacilityStation::AfterServiceTime(eng::Ref<Student> student, FacilityStation* released,
                                               eng::RoutineHandle* own, ServiceDone done) {
  {
    // This pointer is confined to the block, as the student may be gone after the wait; it is
    // looked up again below. Waiting a frame even for a zero time means the handle in own is
    // cleared only after StartService has stored it, and the steps never run inside the call that
    // started the service.
    Student* s = student.GetLive();
    const float time = s ? GetTime(*s) : 0.0f;
    if (time > 0)
      co_await eng::WaitSeconds(time);
    else
      co_await eng::NextFrame{};
  }
  if (own) *own = {};
  Facility* f = facility.Get();
  if (!f) co_return;
  Student* s = student.GetLive();
  if (!f->Guard(s)) {
    f->Abandon(s, released);
    co_return;
  }
  done(*f, *s);
}

void FacilityStation::RunSteps(const eng::Ref<Student>& student) {
  // Steps() is evaluated once, before Release clears current. The student is looked up again for
  // each step because an earlier one may have destroyed it; Release and StaffIdle run with or
  // without it.
  for (const CompletionStep step : Steps()) {
    Student* live = student.GetLive();
    if (step == CompletionStep::Release) {
      Release();
    } else if (step == CompletionStep::StaffIdle) {
      if (Staff* staff = GetStaff()) staff->PlayIdleAnim();
    } else if (live) {
      RunStep(step, *live);
    }
  }
}

void FacilityStation::RunStep(CompletionStep step, Student& student) {
  Facility* f = facility.Get();
  switch (step) {
    case CompletionStep::Income:
      if (f && f->data) f->data->MinGain += GetGain(student);
      return;
    case CompletionStep::Skill:
      AddSkill(student);
      return;
    case CompletionStep::Leave:
      if (f) f->Leave(student);
      return;
    case CompletionStep::Bubble:
      student.Delay2ShowToast(0, f ? f->BubbleArgument(student) : 34);
      return;
    case CompletionStep::PayOut:
      student.PlayMoneyEffect(GetGain(student));
      return;
    case CompletionStep::Announce:
      if (f && !f->desc.completion.empty())
        SendNotification(std::string(f->desc.completion), std::any(eng::Ref<Student>(&student)));
      return;
    case CompletionStep::Release:
    case CompletionStep::StaffIdle:
      return;
  }
}

// ---- seat -------------------------------------------------------------------------------------

void FacilitySeat::Start() {
  data = GetComponent<Equipment>();
  Fill();
}

void FacilitySeat::Fill() {
  // Start, IsFree and FindChair all call this, and the flag keeps later calls from adding the
  // chairs twice. A row that can't place anyone leaves it unset, so the next call tries again.
  if (filled_) return;
  if (!data) data = GetComponent<Equipment>();
  if (!RowPlaces(data)) return;
  filled_ = true;
  for (const eng::Vec3& p : data->Data->StudentPos()) _dicStudent.push_back({p, nullptr});
}

bool FacilitySeat::IsFree() {
  Fill();
  if (!filled_) {
    if (!warned_) WarnRow(*this, "seat");
    warned_ = true;
    return false;
  }
  if (data->Level < 1) return false;
  const Facility* f = facility.Get();
  return f && std::any_of(_dicStudent.begin(), _dicStudent.end(), [&](const auto& e) { return !f->Holds(e.second); });
}

bool FacilitySeat::HoldsAnyone() const {
  const Facility* f = facility.Get();
  return f && std::any_of(_dicStudent.begin(), _dicStudent.end(), [&](const auto& e) { return f->Holds(e.second); });
}

bool FacilitySeat::FindChair(Student& student) {
  Facility* f = facility.Get();
  if (!f) return false;
  Fill();
  for (auto& [offset, holder] : _dicStudent) {
    if (f->Holds(holder)) continue;
    // Level isn't looked at here, so IsFree has to be asked first. The walk goes to one approach
    // point shared by the seat's chairs; Rest then moves the student onto its own offset.
    student.ChangeState(f->desc.seatState);
    holder = &student;
    student.Move2Pos(transform().Position() + f->desc.seatApproach[static_cast<size_t>(f->MapIndex())],
                     [seat = this](Student& s) {
                       if (Facility::Live(seat)) seat->Rest(s);
                     });
    return true;
  }
  return false;
}

const eng::Vec3* FacilitySeat::SeatOf(const Student& student) const {
  // The result points into _dicStudent, so use it before the list can change.
  for (const auto& [offset, holder] : _dicStudent)
    if (holder.Get() == &student) return &offset;
  return nullptr;
}

void FacilitySeat::Rest(Student& student) {
  Facility* f = facility.Get();
  if (!f) return;
  const eng::Vec3* offset = SeatOf(student);
  if (!f->Guard(&student) || !offset) return f->Abandon(&student, nullptr);
  student.SetPos(transform().Position() + *offset);
  student.StopMove(data->Data->StudentRotate()[0], true);
  student.Delay2ShowToast(5, f->desc.queueBubble);
  student.ChangeAnim("sitidle1");
  f->OnSeated(student, *this);
}

void FacilitySeat::StudentLeave(const Student& student) {
  for (auto& [offset, holder] : _dicStudent)
    if (holder.Get() == &student) {
      holder.Reset();
      return;
    }
}

}  // namespace GF
