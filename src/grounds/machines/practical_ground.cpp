/*
 * Gathers students in _Ready until the fourth one starts the group, then sends member i to vehicle
 * i. Each vehicle reports to S3SC::Ready once its member is hidden inside or has been given up as
 * lost, and the fourth report sets the vehicles off together. SCComplete notifications take
 * members out of _Ready, and no new group can form until that list is empty and _isWork is
 * cleared. The clip events added by the vehicle drive ShicaoEvent, which shows effects for two of
 * the vehicle types.
 */
#include "grounds/machines/practical_ground.hpp"

#include <algorithm>

#include "engine/anim/animation.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "grounds/common/effects.hpp"
#include "grounds/common/vehicle_clips.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
using CS = CompletionStep;
// Release, then the member is shown again; then these in order. No skill.
constexpr std::array<CompletionStep, FacilityDescription::kMaxSteps> kPracticalSteps = {
    CS::Release, CS::Leave, CS::PayOut, CS::Bubble, CS::Income, CS::Announce};
constexpr FacilityDescription kSC = GroundDescription("S3SC", "_shicaoche", kPracticalSteps, 6);

// Accepts a number or a name, so 2 and "ZTC" give the same type. A missing field means YLJ, and a
// number outside 0 to 3 throws a FieldError.
CarType ReadCarType(const eng::Json& j) {
  auto it = j.find("m_CarType");
  if (it == j.end()) return CarType::YLJ;
  if (it->is_number_integer()) {
    const int v = it->get<int>();
    if (v < 0 || v > 3) throw eng::FieldError("m_CarType", "expected 0 to 3, got " + std::to_string(v));
    return static_cast<CarType>(v);
  }
  return eng::ReadEnum(j, "m_CarType", CarType::YLJ,
                       {{"YLJ", CarType::YLJ}, {"WJJ", CarType::WJJ}, {"ZTC", CarType::ZTC}, {"ZZJ", CarType::ZZJ}});
}

// The scene file an object came from (objects made in code take their root's).
std::string SourceOf(const eng::GameObject& go) {
  const eng::Transform* t = &go.transform();
  std::string file = go.SourceName();
  while (file.empty() && t->Parent()) {
    t = t->Parent();
    file = t->gameObject().SourceName();
  }
  return file;
}
}  // namespace

// ---- ground -----------------------------------------------------------------------------------

S3SC::S3SC() : Ground(kSC) {}

void S3SC::Start() {
  Instance = this;
  Ground::Start();
}

void S3SC::OnDestroy() {
  // A ground that has taken over Instance in the meantime keeps it.
  if (Instance == this) Instance = nullptr;
  Ground::OnDestroy();
}

// The order of _Ches follows the station order and decides which member gets which vehicle.
void S3SC::Collect() {
  Facility::Collect();
  _Ches.clear();
  for (const eng::Ref<FacilityStation>& st : stations)
    if (auto* c = dynamic_cast<Shicao_che*>(st.Get())) _Ches.emplace_back(c);
  CollectCabinets(gameObject());
}

bool S3SC::IsMember(const Student* student) const {
  return std::any_of(_Ready.begin(), _Ready.end(), [&](const eng::Ref<Student>& r) { return r.Get() == student; });
}

bool S3SC::AnyBusy() const {
  for (const eng::Ref<Shicao_che>& ref : _Ches)
    if (const Shicao_che* c = ref.Get(); c && c->data && c->data->IsWork) return true;
  return false;
}

// Runs before each join, so that a student who was destroyed or sent elsewhere while waiting does
// not count towards the four.
void S3SC::PruneReady() {
  std::erase_if(_Ready, [](const eng::Ref<Student>& r) {
    const Student* s = r.GetLive();
    return !s || (s->curState != State::Go2SC && s->curState != State::SC_QueueUp);
  });
}

// Joining alone returns false: the first three students become members but still need a queue
// place, and only the one who completes the group gets true. While _isWork is set nobody joins,
// even when members have already left _Ready.
bool S3SC::StationTest(Student& student) {
  if (_Ready.size() >= kGroupSize || _isWork) return false;
  if (_Ches.size() != kGroupSize) {
    if (!warned_)
      eng::Log::Error("'" + gameObject().Path() + "' S3SC: " + std::to_string(_Ches.size()) +
                      " practical vehicles instead of 4; no group forms");
    warned_ = true;
    return false;
  }
  PruneReady();
  if (!IsMember(&student)) _Ready.emplace_back(&student);
  if (_Ready.size() < kGroupSize) return false;
  StartGroup();
  return true;
}

void S3SC::StartGroup() {
  _isWork = true;
  // Reset before the first Use, because arrivals are counted from there on.
  ReadyCount = 0;
  // The loop walks a copy, so a change to _Ready during the calls cannot shift the pairing of
  // members and vehicles.
  const std::vector<eng::Ref<Student>> group = _Ready;
  for (size_t i = 0; i < kGroupSize; ++i) {
    Student* s = group[i].GetLive();
    Shicao_che* car = _Ches[i].Get();
    if (!s || !car) continue;
    car->Use(*s);
    ReleasePlaces(*s);
  }
}

// A student who finds no queue place either is taken out of the group again, since StationTest may
// already have listed it.
bool S3SC::QueueingStep(Student& student) {
  if (Facility::QueueingStep(student)) return true;
  std::erase_if(_Ready, [&](const eng::Ref<Student>& r) { return r.Get() == &student; });
  return false;
}

void S3SC::Ready() {
  ++ReadyCount;
  // An exact match, so the vehicles are started once per group; StartGroup sets the count back to
  // 0.
  if (ReadyCount != static_cast<int>(kGroupSize)) return;
  const std::vector<eng::Ref<Shicao_che>> cars = _Ches;
  for (const eng::Ref<Shicao_che>& ref : cars)
    if (Shicao_che* c = ref.Get()) c->DoWork();
}

void S3SC::OnIdleCheck() {
  if (!AnyBusy()) IdleStaff();
}

void S3SC::ReleaseHeld(Student& student) { ShowHidden(student); }

void S3SC::HandleNotification(const MVC::INotification& n) {
  if (n.Name() == MSG::BuildEquipment) return RetryWaiting();
  if (n.Name() != MSG::SCComplete) return;
  const eng::Ref<Student>* body = n.BodyIf<eng::Ref<Student>>();
  const Student* student = body ? body->Get() : nullptr;
  Unlist(student);
  // Also drops references that have gone empty, which would otherwise keep the ground shut. With
  // four members, the first three announcements leave 3, 2 and 1 entries and return below; the
  // fourth reopens the ground.
  std::erase_if(_Ready, [&](const eng::Ref<Student>& r) { return !r || r.Get() == student; });
  if (!_Ready.empty()) return;
  ReadyCount = 0;
  // Must be cleared before RetryWaiting, as StationTest turns everyone away while it is set.
  _isWork = false;
  RetryWaiting();
  OnIdleCheck();
}

// ---- vehicle ----------------------------------------------------------------------------------

void Shicao_che::ReadFields(const eng::Json& j) {
  m_CarType = ReadCarType(j);
  Offset = eng::ReadVec3(j, "Offset", Offset);
}

S3SC* Shicao_che::Ground() const { return dynamic_cast<S3SC*>(facility.Get()); }

// The models are collected before AddEvent, which walks _anims. Only the first model's clip length
// is read, and it sets the speed for all of them; without the clip animTime stays 0.
void Shicao_che::Start() {
  GroundStation::Start();
  _anims.clear();
  for (eng::Animation* a : gameObject().GetComponentsInChildren<eng::Animation>(true)) _anims.emplace_back(a);
  if (!_anims.empty() && _anims[0]->HasClip(kClip))
    animTime = _anims[0]->ClipLength(kClip);
  else
    eng::Log::Warning("'" + gameObject().Path() + "' has no clip 'shicao' on its first model; runs still last their time");
  FindBody();
  AddEvent();
  if (data) {
    eng::Ref<Shicao_che> self(this);
    data->LevelUpCallback.Add(*this, [self] {
      if (Shicao_che* c = self.Get()) c->LevelUp();
    });
  }
}

void Shicao_che::FindBody() {
  objBody = VehicleBodyOf(data);
}

// Times are in seconds: 1009 / 30 is about 33.63 and 202 / 30 about 6.73. The argument reaches
// ShicaoEvent::ShowEft as its id. YLJ and ZZJ get no events.
void Shicao_che::AddEvent() {
  struct E {
    float time;
    const char* handler;
    int arg;  // 0: none
  };
  std::vector<E> events;
  if (m_CarType == CarType::ZTC) events = {{1009 / 30.0f, "ShowEft", 1}, {1045 / 30.0f, "HideEft", 0}};
  if (m_CarType == CarType::WJJ) events = {{202 / 30.0f, "ShowEft", 1}, {298 / 30.0f, "ShowEft", 2}};
  for (const eng::Ref<eng::Animation>& ref : _anims) {
    eng::Animation* a = ref.GetLive();
    if (!a || !a->HasClip(kClip)) continue;
    for (const E& e : events)
      a->AddEvent(kClip, e.time, e.handler, e.arg ? eng::AnimationEventArg::FromInt(e.arg) : eng::AnimationEventArg{});
  }
}

void Shicao_che::LevelUp() {
  FindBody();
  LoadEft();
}

// Effects are made once and reused, but placed on the body again at each call, because LevelUp may
// have found a different body. The two tracks sit at z -2.5 and 2.5.
void Shicao_che::LoadEft() {
  eng::GameObject* body = objBody.Get();
  if (!objEffect) objEffect = MakeEffect("dust", body, {-2, 7, 0});
  if (eng::GameObject* dust = objEffect.Get()) {
    PlaceEffect(*dust, body, {-2, 7, 0});
    PlayEffect(*dust);
  }
  for (size_t i = 0; i < objTerils.size(); ++i) {
    const eng::Vec3 at{-1, 5, -2.5f + 5.0f * static_cast<float>(i)};
    if (!objTerils[i]) objTerils[i] = MakeEffect("chetaiyin", body, at);
    if (eng::GameObject* track = objTerils[i].Get()) {
      PlaceEffect(*track, body, at);
      track->SetActive(true);
    }
  }
}

void Shicao_che::PlayAnim(float speed, const std::string& clipName) { PlayVehicleClip(_anims, clipName, speed); }

eng::Vec3 Shicao_che::Target() const { return transform().Position() + Offset; }

void Shicao_che::Use(Student& student) {
  _student = &student;
  current = &student;
  arrived_ = false;
  skipRun_ = false;
  if (data) data->IsWork = true;
  // The do state comes before the walk, since both Ready and WatchWalk take any other state to
  // mean that the member is lost.
  student.ChangeState(State::DoSC);
  eng::Ref<Shicao_che> self(this);
  student.Move2Pos(Target(), [self](Student& s) {
    if (Shicao_che* c = self.Get()) c->Ready(s);
  });
  StopCoroutine(watch_);
  watch_ = StartCoroutine(WatchWalk(eng::Ref<Student>(&student)));
}

// Checks once per frame and ends quietly after an arrival or when the vehicle has a different
// member. A member that is destroyed or leaves DoSC on the way is forfeited.
eng::Routine Shicao_che::WatchWalk(eng::Ref<Student> student) {
  // A member that never arrives would hold the other three hidden for ever.
  for (;;) {
    co_await eng::NextFrame{};
    if (arrived_ || _student.Get() != student.Get()) co_return;
    const Student* s = student.GetLive();
    if (s && s->curState == State::DoSC) continue;
    // Cleared before Forfeit, so that a handle stored by a new Use during that call is not wiped
    // afterwards.
    watch_ = {};
    Forfeit(student);
    co_return;
  }
}

void Shicao_che::Forfeit(const eng::Ref<Student>& student) {
  arrived_ = true;
  // Set before the ground is told: if this is the fourth report, DoWork is called on this vehicle
  // at once and has to skip. The other three still run.
  skipRun_ = true;
  Release();
  S3SC* g = Ground();
  if (!g) return;
  g->Ready();
  SendNotification(MSG::SCComplete, std::any(student));
}

// Ignores a late arrival of an earlier member, and arrived_ keeps one member from being counted
// twice.
void Shicao_che::Ready(Student& student) {
  if (&student != _student.Get() || student.curState != State::DoSC || arrived_) return;
  arrived_ = true;
  StopCoroutine(watch_);
  watch_ = {};
  student.Hide();
  if (S3SC* g = Ground()) g->Ready();
}

void Shicao_che::DoWork() {
  if (skipRun_) {
    skipRun_ = false;
    return;
  }
  const eng::Ref<Student> ref = _student;
  Student* s = ref.GetLive();
  LoadEft();
  if (S3SC* g = Ground()) g->StaffWork();
  const float t = s ? GetTime(*s) : 0;
  // A lost member or a service time of 0 completes at once, which also avoids dividing by zero
  // below.
  if (t <= 0) {
    PlayAnim(0, kClip);
    return Complete(ref);
  }
  // Stretches the clip over the service time: a 30 second clip with a service time of 60 plays at
  // speed 0.5.
  PlayAnim(animTime / t, kClip);
  StopCoroutine("Wait2Complete");
  StartCoroutine("Wait2Complete", Wait2Complete(ref, t));
}

eng::Routine Shicao_che::Wait2Complete(eng::Ref<Student> student, float seconds) {
  co_await eng::WaitSeconds(seconds);
  Complete(student);
}

void Shicao_che::Complete(const eng::Ref<Student>& ref) {
  if (eng::GameObject* dust = objEffect.Get()) dust->SetActive(false);
  Facility* f = facility.Get();
  if (!f) return Release();
  Student* s = ref.GetLive();
  // A member that fails the guard or has left DoSC is abandoned, and none of the completion steps
  // run here.
  if (!f->Guard(s) || s->curState != State::DoSC) return f->Abandon(s, this);
  for (int i = 0; i < f->desc.stepCount; ++i) {
    const CompletionStep step = f->desc.steps[static_cast<size_t>(i)];
    if (step == CompletionStep::Release) {
      Release();
      // Shown right after the release, so the student is visible again before the remaining steps,
      // Leave first.
      s->Show();
    } else {
      RunStep(step, *s);
    }
  }
}

// ---- receiver ---------------------------------------------------------------------------------

void ShicaoEvent::ReadFields(const eng::Json& j) {
  m_CarType = ReadCarType(j);
  nodeRef_ = eng::ReadObjectRef(j, "Node");
}

// A type mismatch is only logged; the receiver goes on using its own m_CarType to choose effects.
void ShicaoEvent::Awake() {
  if (!nodeRef_.Empty()) Node = eng::ResolveObjectRef(*this, nodeRef_, "Node");
  if (const Shicao_che* car = GetComponentInParent<Shicao_che>(); car && car->m_CarType != m_CarType)
    eng::Log::Error(eng::TemplateError{SourceOf(gameObject()), gameObject().Path(), "m_CarType",
                                       "the receiver's type " + std::to_string(static_cast<int>(m_CarType)) +
                                           " differs from its vehicle's " +
                                           std::to_string(static_cast<int>(car->m_CarType))}
                        .What());
}

void ShicaoEvent::Start() {
  // The child "cheshen" is only a fallback for a Node that Awake did not resolve.
  if (Node) return;
  if (eng::Transform* t = transform().Find("cheshen")) Node = &t->gameObject();
}

// An excavator swaps its single effect at each event: id 1 makes "drag", any other id "put". A
// muck truck makes "put2" once and replays it after HideEft. Other types show nothing.
void ShicaoEvent::ShowEft(int id) {
  eng::GameObject* node = Node.Get();
  if (m_CarType == CarType::WJJ) {
    if (eng::GameObject* e = objEffect.Get()) eng::GameObject::Destroy(e);
    const bool drag = id == 1;
    objEffect = MakeEffect(drag ? "drag" : "put", node, drag ? eng::Vec3{-1.35f, 0.5f, 0} : eng::Vec3{0, -1, 0});
    if (eng::GameObject* e = objEffect.Get()) PlayEffect(*e);
  } else if (m_CarType == CarType::ZTC) {
    if (!objEffect) objEffect = MakeEffect("put2", node, {-7, 12, 0});
    if (eng::GameObject* e = objEffect.Get()) PlayEffect(*e);
  }
}

void ShicaoEvent::HideEft() {
  if (eng::GameObject* e = objEffect.Get()) e->SetActive(false);
}

bool ShicaoEvent::OnAnimationEvent(const std::string& name, const eng::AnimationEventArg& arg) {
  if (name == "ShowEft") {
    ShowEft(arg.number);
    return true;
  }
  if (name == "HideEft") {
    HideEft();
    return true;
  }
  return false;
}

}  // namespace GF
