/*
 * Adapts the shared facility flow to registration: a desk serves only while staffed, and a student
 * who sits down triggers a ReCheck notification. Finished students go to the GameManager, which
 * takes over their next move.
 */
#include "simulation/facilities/registration.hpp"

#include "engine/core/process_state.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("Registration", &Registration::ResetInstance);
}


void Registration::Start() {
  Instance = this;
  Facility::Start();
}

void Registration::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  Facility::OnDestroy();
}

bool Registration::StationCondition(const FacilityStation& desk) const { return desk.GetStaff() != nullptr; }

// A student who finds no place turns back into an Npc and is taken off the fake student count.
void Registration::OnFailure(Student& student) {
  student.ChangeState(State::Npc);
  if (GameManager::Instance) GameManager::Instance->SetFakeStudentCount(-1);
}

void Registration::OnSeated(Student& student, FacilitySeat&) {
  SendNotification(MSG::ReCheck, std::any(eng::Ref<Student>(&student)));
}

void Registration::OnAbandoned(Student* student) { Completed(student); }

void Registration::Leave(Student& student) {
  // Without a manager the student still changes state, so it does not remain stuck in service.
  if (GameManager::Instance)
    GameManager::Instance->RegistrComplete(&student);
  else
    student.ChangeState(State::RegistrComplete);
}

float Registration_OfficeTable::GetTime(const Student& student) const {
  // Guide students get a fixed time that ignores equipment and buffs.
  return student.isGuide ? Registration::kGuideSeconds : FacilityStation::GetTime(student);
}

float Registration_OfficeTable::Buff(float value, int buffId, bool isAdd) const {
  return BuffChain(value, buffId, isAdd, GetStaff());
}

}  // namespace GF
