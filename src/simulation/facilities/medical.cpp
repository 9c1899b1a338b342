/*
 * Takes a patient from bench to desk to bed. Do lists the patient and tries to place it;
 * StationTest starts a consultation only when it can also reserve a bed in _dicBeds. The desk's
 * last step calls Go2Bed, which sends the patient to that reserved bed, and the completion
 * notification then clears the reservation and the listing. Whenever a desk, bed or piece of
 * equipment may have become available, RetrySeated gives the benches another try.
 */
#include "simulation/facilities/medical.hpp"

#include <cmath>

#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/transform.hpp"
#include "engine/nav/nav_agent.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("Medical", &Medical::ResetInstance);
constexpr eng::Vec3 kTurnedApproach = {0, 0.35f, 6}, kBedApproach = {-6, 0.35f, 0};
// In degrees and exclusive: a yaw of 90.5 counts as turned, 91 does not.
constexpr float kYawTolerance = 1;
}  // namespace

// Only map index 1 has a clinic. queueState Npc means no queue, so patients wait in seatState
// alone. The desk takes its step order from Medical_Table::kSteps, which repeats the six steps
// here; keep the two in line.
const FacilityDescription kMedical = {
    .facility = "Medical",
    .stationType = "Medical_Table",
    .seatType = "Medical_Chair",
    .buildings = {"", "M2yiwushi", ""},
    .stationSuffix = "_zhenzhuo",
    .seatSuffix = "_changyi",
    .points = &MapPoint::Yiwushi,
    .pointsName = "Yiwushi",
    .family = Family::Clinic,
    .wayIn = State::Go2Medical,
    .queueState = State::Npc,
    .seatState = State::Medical_Chair,
    .serviceState = State::DoMedical,
    .wayOut = State::MedicalComplete,
    .queueFacingY = {180, 180, 180},
    .seatApproach = {eng::Vec3{0, 0.35f, -2.5f}, eng::Vec3{0, 0.35f, -2.5f}, eng::Vec3{0, 0.35f, -2.5f}},
    .stationTargetFromRow = false,
    .stationApproach = {eng::Vec3{0, 0.35f, 7}, eng::Vec3{0, 0.35f, 7}, eng::Vec3{0, 0.35f, 7}},
    .queueBubble = 34,
    .completion = "MedicalComplete",
    .extraInterests = {"", ""},
    .steps = {CompletionStep::StaffIdle, CompletionStep::PayOut, CompletionStep::Release, CompletionStep::Bubble,
              CompletionStep::Income, CompletionStep::Announce},
    .stepCount = 6,
    .timeProperty = 8,
    .timeBuff = 26,
    .gainProperty = 5,
    .gainBuff = 28,
    .skillProperty = FacilityDescription::kNoProperty,
    .skillBuff = 0,
};

// ---- clinic -----------------------------------------------------------------------------------

void Medical::Start() {
  Facility::Start();
  Instance = this;
  // Reservations are built from beds, so Collect must have filled that list by now. Every bed
  // starts without a holder.
  _dicBeds.clear();
  for (const eng::Ref<Medical_Bed>& b : beds) _dicBeds.push_back({b, nullptr});
}

void Medical::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  Facility::OnDestroy();
}

void Medical::Collect() {
  Facility::Collect();
  // Cleared first so that collecting again does not add the same pieces twice.
  tables.clear();
  chairs.clear();
  beds.clear();
  for (const eng::Ref<FacilityStation>& st : stations) {
    if (auto* t = dynamic_cast<Medical_Table*>(st.Get())) tables.emplace_back(t);
    if (auto* b = dynamic_cast<Medical_Bed*>(st.Get())) beds.emplace_back(b);
  }
  for (const eng::Ref<FacilitySeat>& s : seats)
    if (auto* c = dynamic_cast<Medical_Chair*>(s.Get())) chairs.emplace_back(c);
}

void Medical::Do(Student& student) {
  // Those already on a bench get the first chance at a desk, ahead of the newcomer.
  RetrySeated();
  if (!IsListed(&student)) _queueStudents.emplace_back(&student);
  if (!DoMedical(student, false)) {
    Unlist(&student);
    OnFailure(student);
  }
}

bool Medical::DoMedical(Student& student, bool isIgnor) {
  if (!data || data->Level < 1) return false;
  // A newcomer needs a free bench seat. A seated patient skips this test, because on a full bench
  // its own seat is one of those taken and it could never move on.
  if (!isIgnor && !CanEnter()) return false;  // even with a desk and a bed free
  return Place(student);
}

void Medical::RetrySeated() {
  // Loops over a copy, since placing a student may change _queueStudents and invalidate iterators
  // into it.
  const std::vector<eng::Ref<Student>> snapshot = _queueStudents;
  for (const eng::Ref<Student>& ref : snapshot)
    if (Student* s = ref.GetLive(); s && s->curState == desc.seatState) DoMedical(*s, true);
}

bool Medical::CanEnter() {
  for (const eng::Ref<Medical_Chair>& c : chairs)
    if (Medical_Chair* chair = c.Get(); chair && chair->IsFree()) return true;
  return false;
}

bool Medical::HasBed() const {
  // A reservation whose student the clinic no longer holds counts as free. SetBed uses the same
  // test, so a true result here means SetBed finds a bed.
  for (const auto& [bed, holder] : _dicBeds)
    if (bed && bed->data && bed->data->Level >= 1 && !Holds(holder)) return true;
  return false;
}

// Takes the first free bed, overwriting a stale holder, and does nothing when there is none;
// StationTest asks HasBed first.
void Medical::SetBed(Student& student) {
  for (auto& [bed, holder] : _dicBeds)
    if (bed && bed->data && bed->data->Level >= 1 && !Holds(holder)) {
      holder = &student;
      return;
    }
}

void Medical::LevelBed(const Student& student) {
  for (auto& [bed, holder] : _dicBeds)
    if (holder.Get() == &student) holder.Reset();
}

Medical_Bed* Medical::BedOf(const Student& student) const {
  for (const auto& [bed, holder] : _dicBeds)
    if (holder.Get() == &student) return bed.Get();
  return nullptr;
}

bool Medical::StationTest(Student& student) {
  for (const eng::Ref<Medical_Table>& ref : tables) {
    Medical_Table* desk = ref.Get();
    if (!desk || !desk->IsFree() || !desk->GetStaff() || !HasBed()) continue;
    // Reserved before the consultation starts, so that two desks cannot promise one bed. With two
    // free desks and a single bed, the second patient fails HasBed and stays on the bench.
    SetBed(student);
    if (student.emoji) student.emoji->ShowIll(false);
    desk->Use(student);
    // The patient's bench is not recorded, so it is taken off every bench, and each one is
    // recounted to refresh its busy flag.
    for (const eng::Ref<Medical_Chair>& c : chairs)
      if (Medical_Chair* chair = c.Get()) {
        chair->StudentLeave(student);
        chair->Recount();
      }
    return true;
  }
  return false;
}

bool Medical::SeatStep(Student& student) {
  // Without this early return, a retry that finds no desk would claim a second seat.
  if (student.curState == desc.seatState) return true;  // it keeps its seat
  for (const eng::Ref<Medical_Chair>& c : chairs)
    if (Medical_Chair* chair = c.Get(); chair && chair->IsFree() && chair->Use(student)) return true;
  return false;
}

// A desk may have come free during the walk to the bench. The result is ignored: on failure the
// patient simply stays seated.
void Medical::OnSeated(Student& student, FacilitySeat&) { StationTest(student); }

void Medical::ReleaseHeld(Student& student) {
  LevelBed(student);
  for (const eng::Ref<Medical_Chair>& c : chairs)
    if (Medical_Chair* chair = c.Get()) chair->Recount();
}

void Medical::Go2Bed(Student& student) {
  if (!Guard(&student)) return Abandon(&student, nullptr);
  // The desk's Release step has already run, so a seated patient can take it now. This patient's
  // bed stays reserved meanwhile and cannot go to anyone being retried.
  RetrySeated();
  if (Medical_Bed* bed = BedOf(student))
    bed->Use(student);
  else
    Leave(student);
}

void Medical::HandleNotification(const MVC::INotification& n) {
  const eng::Ref<Student>* body = n.BodyIf<eng::Ref<Student>>();
  if (n.Name() == desc.completion) {
    // The bed is given back before RetrySeated, so that the next patient's HasBed test can find
    // it. A notification without a student skips this but still triggers the retry.
    if (const Student* s = body ? body->Get() : nullptr) LevelBed(*s);
    Unlist(body ? body->Get() : nullptr);
    RetrySeated();
  } else if (n.Name() == MSG::BuildEquipment) {
    RetrySeated();
  }
}

// ---- desk -------------------------------------------------------------------------------------

float Medical_Table::Buff(float value, int buffId, bool isAdd) const { return BuffChain(value, buffId, isAdd, GetStaff()); }

void Medical_Table::ServiceStart(Student& student) {
  student.ChangeAnim("sitidle1");
  StaffWork();
  ShowRing(student);
  PlaceAtStation(student);
  StartService(student);
}

void Medical_Table::RunStep(CompletionStep step, Student& student) {
  // The desk replaces Announce with the walk to the bed, because the visit is complete only after
  // the rest. All other steps keep the base behaviour.
  if (step != CompletionStep::Announce) return FacilityStation::RunStep(step, student);
  if (auto* clinic = dynamic_cast<Medical*>(facility.Get())) clinic->Go2Bed(student);
}

// ---- bench ------------------------------------------------------------------------------------

void Medical_Chair::Recount() {
  const Facility* f = facility.Get();
  m_studentCount = 0;
  for (const auto& [offset, holder] : _dicStudent)
    if (f && f->Holds(holder)) ++m_studentCount;
  // With three seats and two held the bench is not busy; with three held it is. The empty test
  // stops a bench without seats from counting as full through 0 == 0.
  if (data) data->IsWork = !_dicStudent.empty() && m_studentCount == static_cast<int>(_dicStudent.size());
}

bool Medical_Chair::Use(Student& student) {
  if (student.emoji) student.emoji->ShowIll(false);
  const bool seated = FindChair(student);
  Recount();
  return seated;
}

// ---- bed --------------------------------------------------------------------------------------

bool Medical_Bed::IsTurned() const {
  // fmod keeps the sign, so negative angles are shifted up afterwards: -270 becomes 90 and counts
  // as turned, as does 450.
  float yaw = std::fmod(transform().LocalEulerAngles().y, 360.0f);
  if (yaw < 0) yaw += 360;
  return std::fabs(yaw - 90) < kYawTolerance;
}

eng::Vec3 Medical_Bed::WalkTarget(const Student&) const {
  // A turned bed at (10, 0, 20) is approached at (10, 0.35, 26), any other at (4, 0.35, 20).
  return transform().Position() + (IsTurned() ? kTurnedApproach : kBedApproach);
}

float Medical_Bed::GetTime(const Student&) const {
  const float rest = data ? static_cast<float>(data->GetCurPropertyWithLink(8)) : 0.0f;
  return Buff(rest, kRestBuff, false);
}

void Medical_Bed::ServiceStart(Student& student) {
  student.SetPos(PlacePos());
  student.StopMove(IsTurned() ? PlaceRotate() : eng::Vec3{}, true);
  student.ChangeAnim("lie");
  // The progress display gets whole seconds, cut off rather than rounded: 7.9 shows as 7.
  if (student.emoji) student.emoji->ShowIllProgress(static_cast<int>(GetTime(student)));
  StartService(student);
}

void Medical_Bed::RunStep(CompletionStep step, Student& student) {
  FacilityStation::RunStep(step, student);
  // PayOut is the bed's first step, so the patient is cured and standing at the walk target before
  // Leave sends it off.
  if (step != CompletionStep::PayOut) return;
  // Cured, and put beside the bed before it walks out.
  student.isIll = false;
  // With a nav agent the move goes through Warp, so that the agent's own position follows;
  // otherwise the transform is set directly.
  if (student._ai)
    student._ai->Warp(WalkTarget(student));
  else
    student.transform().SetPosition(WalkTarget(student));
}

}  // namespace GF
