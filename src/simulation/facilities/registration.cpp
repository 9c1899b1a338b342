#include "simulation/facilities/registration.hpp"

#include "engine/core/process_state.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("Registration", &Registration::ResetInstance);
}

constexpr FacilityDescription kRegistrationRow = {
    .facility = "Registration",
    .stationType = "Registration_OfficeTable",
    .seatType = "Registration_Chair",
    .buildings = {"M1baomingchu", "M2baomingchu", "M3baomingchu"},
    .stationSuffix = "_zhuozi",
    .seatSuffix = "_yizi",
    .points = &MapPoint::RegistrationPos,
    .pointsName = "RegistrationPos",
    .family = Family::Registration,
    .wayIn = State::Go2Registr,
    .queueState = State::Registr_QueueUp,
    .seatState = State::Registr_Chair,
    .serviceState = State::DoRegistr,
    .wayOut = State::RegistrComplete,
    .queueFacingY = {180, 90, 180},
    .seatApproach = {eng::Vec3{0, 0.35f, -2.5f}, eng::Vec3{3, 0.35f, 0}, eng::Vec3{0, 0.35f, -2.5f}},
    .stationTargetFromRow = true,
    .stationApproach = {},
    .queueBubble = 34,
    .completion = "MSG_RegistrComplete",
    .extraInterests = {"MSG_ReCheck", ""},
    .steps = {CompletionStep::StaffIdle, CompletionStep::PayOut, CompletionStep::Release, CompletionStep::Leave,
              CompletionStep::Bubble, CompletionStep::Income},
    .stepCount = 6,
    .timeProperty = 8,
    .timeBuff = 18,
    .gainProperty = 5,
    .gainBuff = 19,
    .skillProperty = FacilityDescription::kNoProperty,
    .skillBuff = 0,
};
const FacilityDescription kRegistration = kRegistrationRow;

void Registration::Start() {
  Instance = this;
  Facility::Start();
}

void Registration::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  Facility::OnDestroy();
}

bool Registration::StationCondition(const FacilityStation& desk) const { return desk.GetStaff() != nullptr; }

void Registration::OnFailure(Student& student) {
  student.ChangeState(State::Npc);
  if (GameManager::Instance) GameManager::Instance->SetFakeStudentCount(-1);
}

void Registration::OnSeated(Student& student, FacilitySeat&) {
  SendNotification(MSG::ReCheck, std::any(eng::Ref<Student>(&student)));
}

void Registration::OnAbandoned(Student* student) { Completed(student); }

void Registration::Leave(Student& student) {
  if (GameManager::Instance)
    GameManager::Instance->RegistrComplete(&student);
  else
    student.ChangeState(State::RegistrComplete);
}

float Registration_OfficeTable::GetTime(const Student& student) const {
  return student.isGuide ? Registration::kGuideSeconds : FacilityStation::GetTime(student);
}

float Registration_OfficeTable::Buff(float value, int buffId, bool isAdd) const {
  return BuffChain(value, buffId, isAdd, GetStaff());
}

}  // namespace GF
