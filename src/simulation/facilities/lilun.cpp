/*
 * Runs the theory lesson: DoTheory seats a student if a teacher stands at the lectern and a chair
 * is free, OnSeated starts that chair's coroutine, and Wait4Over waits, pays and sends the student
 * on. The room finds its teacher through the lectern's equipment, while each chair supplies the
 * time and fee from its own. After a lesson Check lets the teacher idle once the chairs are empty.
 */
#include "simulation/facilities/lilun.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/transform.hpp"
#include "engine/nav/nav_agent.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("Lilun", &Lilun::ResetInstance);
// Index 2 is the only map with a theory building.
constexpr eng::Vec3 kApproach = kTheory.seatApproach[2];
}  // namespace


void Lilun_Platform::Awake() { data = GetComponent<Equipment>(); }

Staff* Lilun_Platform::Teacher() const { return data ? data->Staff.Get() : nullptr; }

void Lilun::Start() {
  Instance = this;
  Facility::Start();
}

void Lilun::OnDestroy() {
  // Only the current instance clears the pointer, so a room destroyed late cannot erase its
  // successor.
  if (Instance == this) Instance = nullptr;
  Facility::OnDestroy();
}

void Lilun::Collect() {
  Facility::Collect();
  m_Platform = gameObject().GetComponentInChildren<Lilun_Platform>(true);
}

Staff* Lilun::Teacher() const {
  const Lilun_Platform* p = m_Platform.Get();
  return p ? p->Teacher() : nullptr;
}

void Lilun::DoTheory(Student& student) {
  if (Staff* teacher = Teacher()) {
    teacher->Work();
    for (const eng::Ref<FacilitySeat>& ref : seats)
      if (FacilitySeat* chair = ref.Get(); chair && chair->IsFree() && chair->FindChair(student)) return;
  }
  // A student handed over by registration skips the lesson and counts as through; one in any other
  // state takes the failure path.
  if (student.curState == State::DoRegistr) {
    student.ChangeState(State::LilunComplete);
    return;
  }
  OnFailure(student);
}

void Lilun::Check() {
  for (const eng::Ref<FacilitySeat>& ref : seats)
    if (const FacilitySeat* chair = ref.Get(); chair && chair->HoldsAnyone()) return;
  if (Staff* teacher = Teacher()) teacher->PlayIdleAnim();
}

void Lilun::OnSeated(Student& student, FacilitySeat& seat) {
  if (auto* chair = dynamic_cast<Lilun_Chair*>(&seat)) chair->StartLesson(student);
}

float Lilun_Chair::LessonTime(const Staff* teacher) const {
  const float v = data ? static_cast<float>(data->GetCurPropertyWithLink(kTheory.timeProperty)) : 0;
  return BuffChain(v, kTheory.timeBuff, false, teacher);
}

float Lilun_Chair::LessonGain(const Staff* teacher) const {
  const float v = data ? static_cast<float>(data->GetCurPropertyWithLink(kTheory.gainProperty)) : 0;
  return BuffChain(v, kTheory.gainBuff, true, teacher);
}

void Lilun_Chair::StartLesson(Student& student) { StartCoroutine(Wait4Over(eng::Ref<Student>(&student))); }

eng::Routine Lilun_Chair::Wait4Over(eng::Ref<Student> student) {
  Lilun* room = dynamic_cast<Lilun*>(facility.Get());
  // The teacher of the lesson is the one present when it starts, even if dismissed meanwhile.
  eng::Ref<Staff> teacher = room ? room->Teacher() : nullptr;
  const Staff* atStart = teacher.Get();
  const float time = LessonTime(atStart);
  if (Student* s = student.GetLive(); s && s->emoji) s->emoji->ShowProgress(time);
  // A time of zero or less, for example on a chair without equipment data and no buffs, still
  // yields one frame before completion.
  if (time > 0)
    co_await eng::WaitSeconds(time);
  else
    co_await eng::NextFrame{};
  // Room, student and teacher are all looked up again, since each may have gone during the wait;
  // raw pointers from before it must not be used here.
  room = dynamic_cast<Lilun*>(facility.Get());
  if (!room) co_return;
  Student* s = student.GetLive();
  if (!room->Guard(s)) {
    room->Abandon(s, nullptr);
    co_return;
  }
  const Staff* now = teacher.Get();
  s->data.hasLilun = true;
  if (s->_ai) s->_ai->Warp(transform().Position() + kApproach);
  s->ChangeState(State::LilunComplete);
  s->PlayMoneyEffect(LessonGain(now));
  s->Delay2ShowToast(0, kTheory.queueBubble);
  StudentLeave(*s);
  // Must follow StudentLeave, or this student's own seat would still count as held and the teacher
  // would keep working.
  room->Check();
  if (room->data) room->data->MinGain += LessonGain(now);
}

}  // namespace GF
