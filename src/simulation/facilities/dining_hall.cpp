/*
 * Takes a student through a counter and then a table. StationTest claims a table seat first and a
 * counter place second; when the counter's service ends, it frees its place and sends
 * DiningHallPay, and HandleNotification passes the student to the tables, where the one holding
 * the seat starts the meal. Both walks are watched by a routine that abandons a student who no
 * longer passes Guard. Places are pairs of offset and holder, and a place counts as free when the
 * facility no longer holds its holder.
 */
#include "simulation/facilities/dining_hall.hpp"

#include <algorithm>
#include <string>

#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("DiningHall", &DiningHall::ResetInstance);

constexpr float kFullRepletion = 100;

std::string RowText(const Equipment* e) {
  return e && e->Data ? "DataTables/Equipment.txt row " + std::to_string(e->Data->Id()) + " (" + e->Data->Name() + ")"
                      : "a piece with no equipment row";
}

// Fills a place map from the row; seats past the row's rotations are never offered.
bool FillPlaces(const eng::Component& c, const Equipment* e, PlaceMap& places, bool perSeatRotation) {
  // False means only that the row is not there yet, so the caller tries again on its next Fill.
  // True with no places means the row is unusable and is not read again.
  if (!e || !e->Data) return false;
  const auto& pos = e->Data->StudentPos();
  const auto& rot = e->Data->StudentRotate();
  if (pos.empty() || rot.empty()) {
    eng::Log::Error("'" + c.gameObject().Path() + "' " + RowText(e) + ": no StudentPos or StudentRotate; it is never offered");
    return true;
  }
  size_t n = pos.size();
  // Tables turn each student by the rotation of the seat's own index, so 4 positions with 3
  // rotations give 3 seats. The counter turns all of them alike and keeps every position.
  if (perSeatRotation && rot.size() < pos.size()) {
    eng::Log::Error("'" + c.gameObject().Path() + "' " + RowText(e) + ": " + std::to_string(pos.size()) +
                    " StudentPos but " + std::to_string(rot.size()) + " StudentRotate; the seats without one are never offered");
    n = rot.size();
  }
  for (size_t i = 0; i < n; ++i) places.push_back({pos[i], nullptr});
  return true;
}

}  // namespace

// stepCount is the number of entries in steps, so the two have to be changed together.
const FacilityDescription kDiningHall = {
    .facility = "DiningHall",
    .stationType = "DiningHall_Counter",
    .seatType = "",
    .buildings = {"M1canting", "M2canting", "M3canting"},
    .stationSuffix = "_guitai",
    .seatSuffix = "",
    .points = &MapPoint::DiningHallPos,
    .pointsName = "DiningHallPos",
    .family = Family::Canteen,
    .wayIn = State::Go2DiningHall,
    .queueState = State::DiningHall_QueueUp,
    .seatState = State::Npc,
    .serviceState = State::DoFeat,
    .wayOut = State::DiningHallComplete,
    .queueFacingY = {180, 180, 180},
    .seatApproach = {},
    .stationTargetFromRow = true,
    .stationApproach = {},
    .queueBubble = 34,
    .completion = "MSG_DininghallComplete",
    .extraInterests = {"MSG_DiningHallPay", ""},
    .steps = {CompletionStep::Release, CompletionStep::PayOut, CompletionStep::Income, CompletionStep::Announce},
    .stepCount = 4,
    .timeProperty = 8,
    .timeBuff = 15,
    .gainProperty = 5,
    .gainBuff = 16,
    .skillProperty = 6,
    .skillBuff = 17,
};

// ---- canteen ----------------------------------------------------------------------------------

void DiningHall::Start() {
  Facility::Start();
  Instance = this;
  if (!counter || tables.empty())
    eng::Log::Error(std::string(gameObject().scene() ? gameObject().scene()->Name() : "?") + ": '" + gameObject().Path() + "' DiningHall: " + (counter ? "no DiningHall_Table" : "no DiningHall_Counter") +
                    " below the building; the canteen admits nobody");
}

void DiningHall::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  Facility::OnDestroy();
}

// Sorts the base class's stations by type. The first counter found is the one used, and the lists
// are emptied first so that collecting again adds no table twice.
void DiningHall::Collect() {
  Facility::Collect();
  counter.Reset();
  tables.clear();
  for (const eng::Ref<FacilityStation>& st : stations) {
    if (auto* c = dynamic_cast<DiningHall_Counter*>(st.Get()); c && !counter) counter = c;
    if (auto* t = dynamic_cast<DiningHall_Table*>(st.Get())) tables.emplace_back(t);
  }
}

// The room at the counter is tested before FindTable, because FindTable already writes the student
// into a seat; the other way round, a full counter would leave that seat claimed. A student who
// gets as far as paying therefore has a seat waiting.
bool DiningHall::StationTest(Student& student) {
  DiningHall_Counter* c = counter.Get();
  if (!c) return false;
  for (const eng::Ref<DiningHall_Table>& ref : tables) {
    if (!c->HasRoom()) return false;  // every table is skipped while the counter is full
    DiningHall_Table* t = ref.Get();
    if (!t || !t->data || t->data->Level < 1) continue;
    if (!t->FindTable(student)) continue;
    c->Use(student);
    ReleasePlaces(student);
    return true;
  }
  return false;
}

bool DiningHall::QueueingStep(Student& student) { return counter && !tables.empty() && Facility::QueueingStep(student); }

// A student on the way to or at the counter holds a place there and a table seat at once, so both
// are given back.
void DiningHall::ReleaseHeld(Student& student) {
  if (DiningHall_Counter* c = counter.Get()) c->LeavePlace(student);
  for (const eng::Ref<DiningHall_Table>& t : tables)
    if (t) t->StudentLeave(student);
}

void DiningHall::HandleNotification(const MVC::INotification& n) {
  if (n.Name() != MSG::DiningHallPay) return Facility::HandleNotification(n);
  const eng::Ref<Student>* body = n.BodyIf<eng::Ref<Student>>();
  // Null when the body is of another type or the student is gone; Guard is asked before the
  // student is used below.
  Student* student = body ? body->GetLive() : nullptr;
  if (!Guard(student)) return Abandon(student, nullptr);
  // Use is called on every open table, and only the one where the student has a seat starts the
  // walk.
  for (const eng::Ref<DiningHall_Table>& ref : tables)
    if (DiningHall_Table* t = ref.Get(); t && t->data && t->data->Level >= 1) t->Use(*student);
  // The counter place was freed before this message was sent, so a waiting student can now get it.
  RetryWaiting();
}

void DiningHall::WatchWalk(Student& student) { StartCoroutine(Watch(eng::Ref<Student>(&student))); }

// Looks once per frame for the end of a walk: arrival shows as no callback left, neither set nor
// scheduled. The student is taken from the Ref each time, since it may be destroyed between
// frames.
eng::Routine DiningHall::Watch(eng::Ref<Student> student) {
  for (;;) {
    co_await eng::NextFrame{};
    Student* s = student.GetLive();
    if (!Guard(s)) break;
    if (!s->_callback && !s->HasScheduledCallback()) co_return;  // arrived
  }
  Abandon(student.GetLive(), nullptr);
}

// ---- counter ----------------------------------------------------------------------------------

void DiningHall_Counter::Start() {
  FacilityStation::Start();
  Fill();
}

void DiningHall_Counter::Fill() {
  if (filled_) return;
  if (!data) data = GetComponent<Equipment>();
  filled_ = FillPlaces(*this, data, _dicStudent, false);
  if (!filled_ && !warned_) {
    // Fill runs again on every HasRoom while the row is missing, so the error is logged just once.
    warned_ = true;
    eng::Log::Error("'" + gameObject().Path() + "' DiningHall_Counter: no equipment row; it is never offered");
  }
}

// Counts anew from the holders instead of adding and subtracting, so a student who vanished
// without LeavePlace does not keep a place occupied.
void DiningHall_Counter::Recount() {
  const Facility* f = facility.Get();
  m_studentCount = 0;
  for (const auto& [offset, holder] : _dicStudent)
    if (f && f->Holds(holder)) ++m_studentCount;
  // IsWork means that every place is taken. The empty test is needed because 0 of 0 would
  // otherwise count as full.
  if (data) data->IsWork = !_dicStudent.empty() && m_studentCount == static_cast<int>(_dicStudent.size());
}

// A counter without places has no room, as 0 is not less than 0.
bool DiningHall_Counter::HasRoom() {
  Fill();
  Recount();
  return m_studentCount < static_cast<int>(_dicStudent.size());
}

// Expects HasRoom to have been true: the state changes first, and with no free place the student
// would get no walk.
void DiningHall_Counter::Use(Student& student) {
  Facility* f = facility.Get();
  if (!f) return;
  student.ChangeState(State::DoFeat);
  for (auto& [offset, holder] : _dicStudent) {
    // Skips places in use; a holder that no longer counts is simply overwritten.
    if (f->Holds(holder)) continue;
    holder = &student;
    Recount();
    eng::Ref<DiningHall_Counter> self(this);
    student.Move2Pos(transform().Position() + offset, [self](Student& s) {
      if (DiningHall_Counter* c = self.Get()) c->DoAnim(s);
    });
    if (auto* hall = dynamic_cast<DiningHall*>(f)) hall->WatchWalk(student);
    return;
  }
}

// Runs on arrival. Guard is asked again because things may have changed during the walk.
void DiningHall_Counter::DoAnim(Student& student) {
  Facility* f = facility.Get();
  if (!f) return;
  if (!f->Guard(&student)) return f->Abandon(&student, nullptr);
  if (student.emoji) student.emoji->ShowProgress(GetTime(student));
  student.StopMove(PlaceRotate(), true);
  student.ChangeAnim("lineupandfood");
  StartCoroutine(Wait2RegistrComplete(eng::Ref<Student>(&student)));
}

void DiningHall_Counter::LeavePlace(const Student& student) {
  for (auto& [offset, holder] : _dicStudent)
    if (holder.Get() == &student) holder.Reset();
  Recount();
}

// Ends the counter's part. The place is freed before the message goes out, while the table seat
// stays claimed for the meal.
eng::Routine DiningHall_Counter::Wait2RegistrComplete(eng::Ref<Student> student) {
  return AfterServiceTime(student, nullptr, nullptr, [this, student](Facility&, Student& s) {
    LeavePlace(s);
    s.PlayMoneyEffect(GetGain(s));
    if (Facility* f = facility.Get(); f && f->data) f->data->MinGain += GetGain(s);
    SendNotification(MSG::DiningHallPay, std::any(student));
  });
}

// ---- table ------------------------------------------------------------------------------------

void DiningHall_Table::Start() {
  FacilityStation::Start();
  Fill();
}

// Stays unfilled while the row is missing, and FindTable tries again.
void DiningHall_Table::Fill() {
  if (filled_) return;
  if (!data) data = GetComponent<Equipment>();
  filled_ = FillPlaces(*this, data, _dicStudent, true);
}

// Claims the first free seat of this one table and returns the table itself, or null when all are
// taken. The claim is made before the student has even walked to the counter.
DiningHall_Table* DiningHall_Table::FindTable(Student& student) {
  Fill();
  const Facility* f = facility.Get();
  if (!f) return nullptr;
  for (auto& [offset, holder] : _dicStudent) {
    if (f->Holds(holder)) continue;
    holder = &student;
    return this;
  }
  return nullptr;
}

// The index also picks the seat's entry in StudentRotate; -1 means no seat here.
int DiningHall_Table::SeatOf(const Student& student) const {
  for (size_t i = 0; i < _dicStudent.size(); ++i)
    if (_dicStudent[i].second.Get() == &student) return static_cast<int>(i);
  return -1;
}

// Walks the student to a point beside the table, not to the seat; Eat then sets the student on it.
void DiningHall_Table::Use(Student& student) {
  if (SeatOf(student) >= 0) {
    eng::Ref<DiningHall_Table> self(this);
    student.Move2Pos(
        transform().Position() + kApproach,
        [self](Student& s) {
          if (DiningHall_Table* t = self.Get()) t->Eat(s);
        },
        "walkandfood");
    if (auto* hall = dynamic_cast<DiningHall*>(facility.Get())) hall->WatchWalk(student);
  }
  // Reached for tables without the student's seat as well, so the state changes whether or not a
  // walk began here.
  student.ChangeState(State::DoEat);
}

void DiningHall_Table::Eat(Student& student) {
  Facility* f = facility.Get();
  if (!f) return;
  const int seat = SeatOf(student);
  // The seat may have been given back during the walk, so it is checked before it is used as an
  // index.
  if (!f->Guard(&student) || seat < 0) return f->Abandon(&student, nullptr);
  student.ChangeAnim("siteat");
  student.SetPos(transform().Position() + _dicStudent[static_cast<size_t>(seat)].first);
  // The index is within range because FillPlaces offers no seat beyond the rotations.
  student.StopMove(data->Data->StudentRotate()[static_cast<size_t>(seat)], true);
  if (student.emoji) student.emoji->ShowProgress(GetTime(student));
  StartCoroutine(Wait2RegistrComplete(eng::Ref<Student>(&student)));
}

void DiningHall_Table::StudentLeave(const Student& student) {
  for (auto& [offset, holder] : _dicStudent)
    if (holder.Get() == &student) {
      holder.Reset();
      // Stopping here is enough, as FindTable claims one seat per call.
      return;
    }
}

// Frees the seat and leaves the facility before the completion message, so its receivers no longer
// find the student seated. They may also remove the student, which is why the Ref is read again
// afterwards.
eng::Routine DiningHall_Table::Wait2RegistrComplete(eng::Ref<Student> student) {
  return AfterServiceTime(student, nullptr, nullptr, [this, student](Facility& f, Student& s) {
    StudentLeave(s);
    f.Leave(s);
    s.Delay2ShowToast(0, f.desc.queueBubble);
    SendNotification(std::string(f.desc.completion), std::any(student));
    // The satiety comes after the announce, for a student still here.
    if (Student* live = student.GetLive()) {
      const float before = live->data.Repletion;
      // Capped at 100: a student at 70 who gains 50 ends at 100, and the bubble runs from 0.7 to
      // 1.
      const float after = std::min(kFullRepletion, before + GetRepletion(*live));
      live->data.Repletion = after;
      if (live->emoji) live->emoji->ShowRepletion(before / kFullRepletion, after / kFullRepletion, 1);
      live->KeepHungry();
    }
  });
}

}  // namespace GF
