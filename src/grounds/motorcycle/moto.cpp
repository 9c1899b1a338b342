/*
 * Runs a timed motorcycle ride from boarding to walk-off. DoMoto hands the student to the first
 * ready bike, whose Wait2Drive seats the rider on the model, plays three clips and sends the coach
 * out and back between them. The rider is checked on each frame of the ride, and one that is lost
 * ends it early, with the coach sent home and the bike freed. m_student tells the ground and the
 * upgrade callbacks who is on the bike, so it is set only while the ride lasts.
 */
#include "grounds/motorcycle/moto.hpp"

#include "engine/anim/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/world.hpp"
#include "grounds/common/vehicle_clips.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
constexpr std::array<CompletionStep, FacilityDescription::kMaxSteps> kNoSteps = {};
constexpr FacilityDescription kMoto = GroundDescription("Moto", "_motuo", kNoSteps, 0);

const eng::Vec3 kSeatPos{-3, 173, -43};
const eng::Vec3 kSeatAngles{77.6f, 13.8f, 97.36f};
const eng::Vec3 kFoot{0, 0.35f, 3};
const eng::Vec3 kWalkOffBy{0, 0, 5};
constexpr uint32_t kWarnCoach = 1, kWarnBody = 2;
}  // namespace

// ---- coach ------------------------------------------------------------------------------------

void Staff_Moto::Run() {
  // Calls the base step directly; Work() here would start the command clip.
  Staff::Work();
  PlayClip("run");
}

void Staff_Moto::Work() {
  Staff::Work();
  PlayClip("command1");
}

// ---- ground -----------------------------------------------------------------------------------

Moto::Moto() : Ground(kMoto) {}

void Moto::Start() {
  Instance = this;
  Ground::Start();
}

void Moto::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  Ground::OnDestroy();
}

void Moto::Collect() {
  Facility::Collect();
  moto.clear();
  for (const eng::Ref<FacilityStation>& st : stations)
    if (auto* bike = dynamic_cast<Moto_Moto*>(st.Get())) moto.emplace_back(bike);
}

void Moto::DoMoto(Student& student) {
  for (const eng::Ref<Moto_Moto>& ref : moto)
    if (Moto_Moto* bike = ref.Get(); bike && bike->Ready()) return bike->Use(student);
  OnFailure(student);
}

// Puts the rider back on the ground at once; the ride coroutine itself sends the coach home and
// frees the bike when its Guard check fails.
void Moto::ReleaseHeld(Student& student) {
  for (const eng::Ref<Moto_Moto>& ref : moto)
    if (Moto_Moto* bike = ref.Get(); bike && bike->m_student.Get() == &student) bike->PutBack(student);
}

// ---- bike -------------------------------------------------------------------------------------

void Moto_Moto::Start() {
  GroundStation::Start();
  _anim.clear();
  for (eng::Animation* a : gameObject().GetComponentsInChildren<eng::Animation>(true)) _anim.emplace_back(a);
  FindBody();
  if (data) {
    eng::Ref<Moto_Moto> self(this);
    data->LevelUpBrforeCallback.Add(*this, [self] {
      if (Moto_Moto* m = self.Get()) m->LevelUpBefroe();
    });
    data->LevelUpCallback.Add(*this, [self] {
      if (Moto_Moto* m = self.Get()) m->LevelUp();
    });
  }
}

bool Moto_Moto::Ready() const { return data && data->Level > 0 && !data->IsWork && data->Staff.GetLive(); }

void Moto_Moto::WarnOnce(uint32_t bit, const std::string& text) {
  if (warned_ & bit) return;
  warned_ |= bit;
  eng::Log::Warning("bike " + (data ? data->GUID : gameObject().Path()) + ": " + text);
}

void Moto_Moto::FindBody() {
  // Cleared first, so a model without the seat node leaves objBody empty and Seat searches again.
  objBody.Reset();
  eng::GameObject* cur = data ? data->ObjCur.Get() : nullptr;
  if (!cur) return;
  if (eng::Transform* t = cur->transform().Find("motuocheguge001/motuocheguge003")) objBody = &t->gameObject();
}

void Moto_Moto::PlayAnim(const std::string& name) { PlayVehicleClip(_anim, name); }

void Moto_Moto::Seat(Student& student) {
  if (!objBody) FindBody();
  eng::GameObject* body = objBody.Get();
  if (!body) return WarnOnce(kWarnBody, "no seat 'motuocheguge001/motuocheguge003' on its model; the rider is not seated");
  student.HideShadow(true);
  eng::Transform& t = student.transform();
  t.SetParent(&body->transform(), false);
  t.SetLocalPosition(kSeatPos);
  t.SetLocalEulerAngles(kSeatAngles);
  t.SetLocalScale({1, 1, 1});
}

// Parent first, then scale, because the 0.01 is relative to the new parent. Without a student node
// the rider is left with no parent.
void Moto_Moto::PutBack(Student& student) {
  eng::Transform& t = student.transform();
  MapPoint* mp = MapPoint::Instance;
  eng::GameObject* node = mp ? mp->StudentNode.Get() : nullptr;
  t.SetParent(node ? &node->transform() : nullptr, true);
  t.SetLocalScale({0.01f, 0.01f, 0.01f});
  t.SetPosition(transform().Position() + kFoot);
  t.SetEulerAngles({0, 0, 0});
  student.HideShadow(false);
}

Staff_Moto* Moto_Moto::LiveCoach() const {
  Staff_Moto* c = rideCoach_.GetLive();
  return c && c->IsActiveAndEnabled() ? c : nullptr;
}

// Moves the coach 15 units along negative x; CoachBack adds the same 15, so the two runs cancel
// out. The callback looks the coach up again, as it may be gone or disabled by the time the run
// ends.
void Moto_Moto::CoachOut() {
  Staff_Moto* c = LiveCoach();
  if (!c) return;
  eng::Transform& t = c->transform();
  t.SetLocalEulerAngles({0, 90, 0});
  c->Run();
  eng::Ref<Staff_Moto> ref(c);
  eng::Tweens::Move(t, t.Position() + eng::Vec3{-kCoachRun, 0, 0}, 1).SetEase(eng::Ease::Linear).OnComplete([ref] {
    Staff_Moto* coach = ref.GetLive();
    if (!coach || !coach->IsActiveAndEnabled()) return;
    coach->transform().SetLocalEulerAngles({0, 0, 0});
    coach->Work();
  });
}

void Moto_Moto::CoachBack() {
  Staff_Moto* c = LiveCoach();
  if (!c) return;
  eng::Transform& t = c->transform();
  c->Run();
  t.SetLocalEulerAngles({0, -90, 0});
  eng::Ref<Staff_Moto> ref(c);
  eng::Tweens::Move(t, t.Position() + eng::Vec3{kCoachRun, 0, 0}, 1).SetEase(eng::Ease::Linear).OnComplete([ref] {
    Staff_Moto* coach = ref.GetLive();
    if (!coach || !coach->IsActiveAndEnabled()) return;
    coach->transform().SetLocalEulerAngles({0, 0, 0});
    coach->PlayIdleAnim();
  });
}

void Moto_Moto::CoachHome() {
  Staff_Moto* c = LiveCoach();
  rideCoach_.Reset();
  if (!c) return;
  // The run is stopped before the coach is placed, or it would go on moving the coach away from
  // its post.
  eng::Tweens::Kill(&c->transform());
  c->transform().SetLocalPosition(coachPost_);
  c->transform().SetLocalEulerAngles({0, 0, 0});
}

void Moto_Moto::ServiceStart(Student& student) {
  StopCoroutine("Wait2Drive");
  StartCoroutine("Wait2Drive", Wait2Drive(eng::Ref<Student>(&student)));
}

eng::Routine Moto_Moto::Wait2Drive(eng::Ref<Student> ref) {
  Student* s = ref.GetLive();
  if (!s) co_return;
  Staff* staff = GetStaff();
  // The coach is fixed for the whole ride: staff changed midway does not alter who runs back or
  // whose post is restored.
  rideCoach_ = dynamic_cast<Staff_Moto*>(staff);
  if (staff && !rideCoach_) WarnOnce(kWarnCoach, "its staff is not a Staff_Moto; the ride goes on without coach moves");
  if (Staff_Moto* c = rideCoach_.Get()) coachPost_ = c->transform().LocalPosition();
  m_student = s;
  s->StopMove(s->transform().EulerAngles(), true);
  s->ChangeAnim("drivemotuo");
  Seat(*s);
  PlayAnim("motuoche1");

  // Each wait watches the rider: one that leaves the ground's care is put back and the bike freed.
  const float waits[] = {kRide1, kRide2, kRide3};
  // The clips change after 4.933 and 8.466 seconds and the ride ends after 11.233, give or take a
  // few frames. Waiting frame by frame lets a lost rider end it at any step.
  for (int step = 0; step < 3; ++step) {
    const double end = world().clock().time + waits[step];
    while (world().clock().time < end) {
      co_await eng::NextFrame{};
      Facility* f = facility.Get();
      if (f && f->Guard(ref.GetLive())) continue;
      CoachHome();
      if (f) f->Abandon(ref.GetLive(), this);
      m_student.Reset();
      co_return;
    }
    if (step == 0) {
      PlayAnim("motuoche2");
      CoachOut();
    } else if (step == 1) {
      PlayAnim("motuoche3");
      CoachBack();
    }
  }
  rideCoach_.Reset();

  s = ref.GetLive();
  // Cleared before the rider is put down, so an upgrade from here on does not seat the student
  // again.
  m_student.Reset();
  // A fall costs the skill but not the pay: the lines after this branch run either way.
  if (eng::Random::Range(0, 100) < kFallPercent) {
    s->isIll = true;
    if (s->emoji) s->emoji->ShowIll(true);
  } else {
    AddSkill(*s);
  }
  const float gain = GetGain(*s);
  if (Facility* f = facility.Get(); f && f->data) f->data->MinGain += gain;
  PutBack(*s);
  s->PlayMoneyEffect(GetGain(*s));
  if (Facility* f = facility.Get()) s->Delay2ShowToast(0, f->BubbleArgument(*s));
  // Freed before the walk-off, so the next student can take the bike while this one is still
  // walking.
  Release();
  s->Move2Pos(s->transform().Position() + kWalkOffBy, nullptr);

  const double end = world().clock().time + kWalkOff;
  while (world().clock().time < end) co_await eng::NextFrame{};
  // The student may have gone during the walk-off, so the reference is read again and Guard asked
  // before the state changes.
  s = ref.GetLive();
  if (Facility* f = facility.Get(); f && f->Guard(s)) s->ChangeState(State::MotoComplete);
}

// The rider hangs under a part of the current model. Moving it to the bike itself keeps it off
// that model during the upgrade; LevelUp then seats it on the model found afterwards.
void Moto_Moto::LevelUpBefroe() {
  if (Student* s = m_student.GetLive()) s->transform().SetParent(&transform(), true);
}

void Moto_Moto::LevelUp() {
  FindBody();
  if (Student* s = m_student.GetLive()) Seat(*s);
}

}  // namespace GF
