/*
 * Runs the computer grounds around one coach that all computers share. Collect gathers the
 * computers and the platform; GroundTest then sends students away while the platform has no coach,
 * OnPlacement sets the coach to work and OnIdleCheck sends it back. The two grounds differ in
 * their table rows and in when the sitting clip starts.
 */
#include "grounds/computers/study_ground.hpp"

#include "engine/core/game_object.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
constexpr std::array<CompletionStep, FacilityDescription::kMaxSteps> kStudySteps = {
    CompletionStep::Release, CompletionStep::Income, CompletionStep::Skill,   CompletionStep::Leave,
    CompletionStep::Bubble,  CompletionStep::PayOut, CompletionStep::Announce};
// SubjectOne has rows for maps 1 and 2, so both buildings are merged here; a map without a row
// takes the facing and approach of the first row.
constexpr FacilityDescription kSubjectOne = GroundDescription("SubjectOne", "_diannao", kStudySteps, 7);
constexpr FacilityDescription kSubjectFour = GroundDescription("SubjectFour", "_diannao", kStudySteps, 7);
}  // namespace

void StudyPlatform::Start() { data = GetComponent<Equipment>(); }

Staff* StudyPlatform::Coach() const {
  // Looks the equipment up directly when asked before Start has filled data.
  Equipment* e = data ? data : GetComponent<Equipment>();
  return e ? e->Staff.GetLive() : nullptr;
}

void StudyGround::Collect() {
  Facility::Collect();
  // Emptied first, so that collecting again does not list a computer twice.
  _computers.clear();
  for (const eng::Ref<FacilityStation>& st : stations)
    if (auto* c = dynamic_cast<StudyComputer*>(st.Get())) _computers.emplace_back(c);
  _platform = gameObject().GetComponentInChildren<StudyPlatform>(true);
}

bool StudyGround::AnyBusy() const {
  for (const eng::Ref<StudyComputer>& c : _computers)
    if (const StudyComputer* pc = c.Get(); pc && pc->data && pc->data->IsWork) return true;
  return false;
}

bool StudyGround::GroundTest(Student& student) {
  if (Coach()) return false;
  ReleasePlaces(student);  // a place held in the complete state would still count as taken
  student.ChangeState(desc.wayOut);
  return true;
}

void StudyGround::OnPlacement(Student&) {
  if (Staff* coach = Coach()) coach->Work();
}

void StudyGround::OnIdleCheck() {
  // With two computers in use, the first student to finish leaves the coach teaching; only when no
  // computer works is it sent back.
  if (AnyBusy()) return;
  if (Staff* coach = Coach()) coach->PlayIdleAnim();
}

int StudyGround::BubbleArgument(const Student& student) const { return static_cast<int>(student.curState); }

void StudyComputer::ServiceStart(Student& student) {
  student.ChangeAnim("usepc1");
  ShowRing(student);
  PlaceAtStation(student);
  StartService(student);
}

void SubjectFour_Computer::ServiceStart(Student& student) {
  ShowRing(student);
  PlaceAtStation(student);
  student.ChangeAnim("usepc1");
  StartService(student);
}

SubjectOne::SubjectOne() : StudyGround(kSubjectOne) {}
void SubjectOne::Start() {
  Instance = this;
  StudyGround::Start();
}
void SubjectOne::OnDestroy() {
  // Another ground may have taken over Instance by now, and the old one's end must not clear it.
  if (Instance == this) Instance = nullptr;
  StudyGround::OnDestroy();
}

SubjectFour::SubjectFour() : StudyGround(kSubjectFour) {}
void SubjectFour::Start() {
  Instance = this;
  StudyGround::Start();
}
void SubjectFour::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  StudyGround::OnDestroy();
}

}  // namespace GF
