/*
 * Sends cars on a road drive through a shared gate. Board starts the coach's walk to the car, and
 * Wait2Drive waits until the gate is unlocked and the coach aboard, then locks the gate, drives to
 * it, follows the map's path and returns to the parking place. The gate keeps its lock in its
 * equipment's IsWork flag and drops it from its own coroutines. A finished or broken-off drive
 * ends in CoachHome, which releases the car once the coach is back and retries the waiting queue.
 */
#include "grounds/road/subject_three.hpp"

#include <array>

#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/render_tweens.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/camera.hpp"
#include "framework/media/audio_manager.hpp"
#include "grounds/common/vehicle_clips.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
constexpr std::array<CompletionStep, FacilityDescription::kMaxSteps> kNoSteps = {};
constexpr FacilityDescription kSubjectThree = GroundDescription("SubjectThree", "_che", kNoSteps, 0);

// The ring sprite: the first renderer on child 0 of the progress object.
eng::Renderer* Ring(eng::GameObject* progress) {
  if (!progress || progress->transform().ChildCount() == 0) return nullptr;
  return progress->transform().GetChild(0)->gameObject().GetComponent<eng::Renderer>();
}

void FaceCamera(eng::GameObject* obj) {
  // A hidden indicator or ring is turned when it is next shown.
  if (!obj || !obj->ActiveInHierarchy()) return;
  if (eng::Camera* cam = eng::Camera::Main()) obj->transform().SetRotation(cam->transform().Rotation());
}
}  // namespace

// ---- gate -------------------------------------------------------------------------------------

void SubjectThree_Pole::ReadFields(const eng::Json& j) {
  progressRef_ = eng::ReadObjectRef(j, "objProgress");
  inRef_ = eng::ReadObjectRef(j, "In");
  outRef_ = eng::ReadObjectRef(j, "Out");
}

// ReadFields just stores the references; they are turned into objects here. An empty In or Out
// reference adds no poles, and Swing then has nothing to move.
void SubjectThree_Pole::Awake() {
  ComponentEx::Awake();
  if (!objProgress) objProgress = eng::ResolveObjectRef(*this, progressRef_, "objProgress");
  if (!inRef_.Empty())
    for (eng::GameObject* p : eng::ResolveGroupRef(*this, inRef_, "In")) In.emplace_back(p);
  if (!outRef_.Empty())
    for (eng::GameObject* p : eng::ResolveGroupRef(*this, outRef_, "Out")) Out.emplace_back(p);
}

void SubjectThree_Pole::Start() {
  Instance = this;
  data = GetComponent<Equipment>();
}

void SubjectThree_Pole::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ComponentEx::OnDestroy();
}

void SubjectThree_Pole::Update() { FaceCamera(objProgress.Get()); }

// The lock is the equipment's own busy flag. A gate without equipment counts as open.
bool SubjectThree_Pole::Locked() const { return data && data->IsWork; }

float SubjectThree_Pole::RingTime() const { return data ? static_cast<float>(data->GetCurPropertyWithLink(8)) : 0; }

// Locks the gate for one car. The timer is the fallback that unlocks it if that car does not reach
// DoOutAnim; a second call starts the time anew.
void SubjectThree_Pole::DoWork() {
  if (data) data->IsWork = true;
  StopCoroutine("Wait2UnWork");
  StartCoroutine("Wait2UnWork", Wait2UnWork());
}

eng::Routine SubjectThree_Pole::Wait2UnWork() {
  co_await eng::WaitSeconds(kAutoUnlock);
  if (data) data->IsWork = false;
}

// From here GoOut unlocks the gate itself, so the timer is stopped lest it unlock early. The
// result is how long the car must wait: a ring of 3 seconds gives 3.5, the ring itself and half a
// second for the poles to open.
float SubjectThree_Pole::DoOutAnim() {
  StopCoroutine("Wait2UnWork");
  StopCoroutine("GoOut");
  StartCoroutine("GoOut", GoOut());
  return RingTime() + 0.5f;
}

void SubjectThree_Pole::Back() {
  StopCoroutine("Back");
  StartCoroutine("Back", BackRoutine());
}

void SubjectThree_Pole::Swing(const std::vector<eng::Ref<eng::GameObject>>& poles, float x, bool reset) {
  // Absolute targets: a run that starts while another swings still ends square.
  for (const eng::Ref<eng::GameObject>& ref : poles) {
    eng::GameObject* p = ref.Get();
    if (!p) continue;
    eng::Transform& t = p->transform();
    // The old swing is killed first so two tweens do not turn one pole. Opening passes reset to
    // start from the closed angle; closing goes on from the angle the pole has.
    eng::Tweens::Kill(&t);
    if (reset) t.SetLocalEulerAngles({0, 0, 0});
    eng::Tweens::LocalRotate(t, {x, 0, 0}, kSwing).SetEase(eng::Ease::OutBounce);
  }
}

// The ring empties from 360 to 0 over the wait, then the In poles open and close. The wait is kept
// without a progress object too, since the car is timed to it. The lock is dropped as the closing
// swing starts, not when it ends.
eng::Routine SubjectThree_Pole::GoOut() {
  const float ring = RingTime();
  if (eng::GameObject* progress = objProgress.Get()) {
    progress->SetActive(true);
    if (eng::Renderer* r = Ring(progress)) {
      eng::Tweens::Kill(eng::RenderTweens::TargetOf(r->material()));
      r->material().SetFloat(eng::Renderer::kFill, 360);
      eng::RenderTweens::Float(r->material(), eng::Renderer::kFill, 0, ring).SetEase(eng::Ease::Linear);
    }
  }
  co_await eng::WaitSeconds(ring);
  if (eng::GameObject* progress = objProgress.Get()) progress->SetActive(false);
  Swing(In, -90, true);
  co_await eng::WaitSeconds(kOpen);
  Swing(In, 0, false);
  if (data) data->IsWork = false;
}

// The Out poles turn the other way and the lock is left alone, so a returning car neither needs
// nor frees it.
eng::Routine SubjectThree_Pole::BackRoutine() {
  Swing(Out, 90, true);
  co_await eng::WaitSeconds(kOpen);
  Swing(Out, 0, false);
}

// ---- ground -----------------------------------------------------------------------------------

SubjectThree::SubjectThree() : Ground(kSubjectThree) {}

void SubjectThree::Start() {
  Instance = this;
  Ground::Start();
  if (const MapPoint* mp = MapPoint::Instance) {
    CheckCarPoints(*mp, "OutPos", 1, true);
    CheckCarPoints(*mp, "Path", 1, false);
  }
}

void SubjectThree::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  Ground::OnDestroy();
}

void SubjectThree::Collect() {
  Facility::Collect();
  cars.clear();
  for (const eng::Ref<FacilityStation>& st : stations)
    if (auto* car = dynamic_cast<SubjectThree_Car*>(st.Get())) cars.emplace_back(car);
}

bool SubjectThree::StationCondition(const FacilityStation& station) const {
  const auto* car = dynamic_cast<const SubjectThree_Car*>(&station);
  return car && !car->breakInfo.IsBreak && car->GetStaff();
}

bool SubjectThree::StationTest(Student& student) { return BoardFirstFreeCar(cars, student); }

void SubjectThree::ReleaseHeld(Student& student) {
  for (const eng::Ref<SubjectThree_Car>& ref : cars)
    if (SubjectThree_Car* c = ref.Get(); c && c->_curStudent.Get() == &student) c->Unboard();
}

// A broken car still in use is passed over; CoachHome calls the maintainers again once it is free.
SubjectThree_Car* SubjectThree::GetBreakCar() const {
  for (const eng::Ref<SubjectThree_Car>& ref : cars)
    if (SubjectThree_Car* c = ref.Get(); c && c->breakInfo.IsBreak && !c->isWaitingRepair &&
                                         c->breakInfo.breadType != BreadType::none && c->data && !c->data->IsWork)
      return c;
  return nullptr;
}

// ---- car --------------------------------------------------------------------------------------

Staff* SubjectThree_Car::RideCoach() const {
  Staff* c = rideCoach_.GetLive();
  return c && c->IsActiveAndEnabled() ? c : nullptr;
}

// WalkCoach sets the scale to exactly 0 on arrival, so the comparison can be exact. No coach, or
// one gone meanwhile, counts as aboard so the drive is not held up.
bool SubjectThree_Car::CoachAboard() const {
  const Staff* c = RideCoach();
  return !c || c->transform().LocalScale().x == 0;
}

// Walking aboard ends with the coach hidden, walking home with the car released. Without a live
// coach nothing happens, CoachHome included, so code that sends the coach home checks RideCoach
// first and otherwise calls CoachHome itself.
void SubjectThree_Car::WalkCoach(eng::Vec3 to, bool aboard) {
  Staff* c = RideCoach();
  if (!c) return;
  eng::Transform& t = c->transform();
  eng::Tweens::Kill(&t);
  eng::PathOptions options;
  options.type = eng::PathType::CatmullRom;
  options.faceAlongPath = true;
  eng::Ref<SubjectThree_Car> self(this);
  eng::Ref<Staff> coach(c);
  eng::Tweens::Path(t, {t.Position(), to}, kCoachSpeed, options)
      .SetSpeedBased()
      .SetEase(eng::Ease::Linear)
      .OnComplete([self, coach, aboard] {
        Staff* s = coach.GetLive();
        if (aboard) {
          if (s) s->transform().SetLocalScale({0, 0, 0});
          return;
        }
        if (s) {
          s->transform().SetLocalEulerAngles({0, 0, 0});
          s->PlayIdleAnim();
        }
        if (SubjectThree_Car* car = self.Get()) car->CoachHome();
      });
}

void SubjectThree_Car::CoachHome() {
  rideCoach_.Reset();
  Release();
  // The completion's retry ran while this car still waited for its coach: the queue is retried
  // now that the car can take someone, or a lone free car would leave its queue standing.
  if (Facility* f = facility.Get()) f->RetryWaiting();
  // A car that broke on this drive was still busy when it called the maintainers; it calls them
  // again now that it can be taken, or it would wait for some other car's breakdown.
  if (breakInfo.IsBreak && !isWaitingRepair && !isRepairing) SendNotification(MSG::CarRepair);
}

void SubjectThree_Car::Board(Student& student) {
  EmojiOnBody();
  startPos = transform().Position();
  FindBody();
  Staff* coach = GetStaff();
  // Level 3 gives 1 + 0.25 * 2 = 1.5 before the coach's buff.
  animSpeed = BuffChain(1 + 0.25f * static_cast<float>(data->Level - 1), 7, true, coach);
  SetVehicleSpeed(_anim, animSpeed);
  _curStudent = &student;
  rideCoach_ = coach;
  if (Staff* c = RideCoach()) {
    c->Work();
    WalkCoach(transform().Position() + kCoachBoard, true);
  }
}

void SubjectThree_Car::Unboard() {
  StopCoroutine("Wait2Drive");
  StopBreakCheck();
  _curStudent.Reset();
  EmojiOnRoot();
  if (Staff* c = RideCoach()) {
    // The coach may already have been hidden aboard, so it is made visible before it walks.
    c->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    data->IsWork = true;  // busy until the coach is back at its post
    // StaffPos is the offset from post to car, hence the subtraction: a car at x 10 with offset 3
    // puts the post at x 7.
    const eng::Vec3 post = transform().Position() - (data->Data ? data->Data->StaffPos() : eng::Vec3{});
    WalkCoach(post, false);
  } else {
    CoachHome();
  }
}

void SubjectThree_Car::ServiceStart(Student& student) {
  StopCoroutine("Wait2Drive");
  StartCoroutine("Wait2Drive", Wait2Drive(eng::Ref<Student>(&student)));
}

void SubjectThree_Car::FixedUpdate() { FaceCamera(objEmoji.Get()); }

// value is a speed when speedBased is set, else the duration of the whole leg: 20 then means 20
// seconds however long the path is.
void SubjectThree_Car::Leg(std::vector<eng::Vec3> points, eng::PathType type, float value, bool speedBased) {
  legRunning_ = true;
  eng::PathOptions options;
  options.type = type;
  options.faceAlongPath = true;
  eng::Ref<SubjectThree_Car> self(this);
  eng::TweenHandle h = eng::Tweens::Path(transform(), std::move(points), value, options).SetEase(eng::Ease::Linear);
  if (speedBased) h.SetSpeedBased();
  h.OnComplete([self] {
    if (SubjectThree_Car* c = self.Get()) c->legRunning_ = false;
  });
}

eng::Routine SubjectThree_Car::Wait2Drive(eng::Ref<Student> ref) {
  Student* s = ref.GetLive();
  if (!s) co_return;
  s->StopMove(s->transform().EulerAngles(), true);
  s->transform().SetLocalScale({0, 0, 0});
  eng::Ref<SubjectThree_Car> self(this);
  {
    // Two things must be ready: the gate free of an earlier car and this car's coach aboard. The
    // pole is looked up on each poll, as it may change during the wait.
    eng::WaitUntil ready([self] {
      const SubjectThree_Pole* gate = SubjectThree_Pole::Instance;
      return !self || ((!gate || !gate->Locked()) && self->CoachAboard());
    });
    co_await ready;
  }
  SubjectThree_Pole* gate = SubjectThree_Pole::Instance;
  // Locked at the start of the drive out, not at the gate, so a second car stays parked until the
  // gate unlocks.
  if (gate) gate->DoWork();
  PlayAnim("start");
  StartSmoke();
  if (AudioManager::Instance) AudioManager::Instance->Play3DSound(&gameObject(), "carStart2", false);
  co_await eng::WaitSeconds(kStart);

  StartBreakCheck();
  PlayAnim("drive");
  if (AudioManager::Instance) AudioManager::Instance->Play3DSound(&gameObject(), "carRuning", true);
  MapPoint* mp = MapPoint::Instance;
  eng::GameObject* out = mp ? mp->OutPos.Get() : nullptr;
  const eng::Vec3 gatePos = out ? out->transform().Position() : startPos;
  Leg({startPos, gatePos + eng::Vec3{-kGateRun, 0, 0}, gatePos}, eng::PathType::CatmullRom, DriveSpeed(), true);
  {
    eng::WaitWhile leg([self] { return self && self->legRunning_; });
    co_await leg;
  }
  eng::Tweens::Kill(&transform());
  gate = SubjectThree_Pole::Instance;
  co_await eng::WaitSeconds(gate ? gate->DoOutAnim() : 0.5f);

  const float route = static_cast<float>(data->GetCurPropertyWithLink(8));
  path.clear();
  path.push_back(transform().Position());
  if (mp)
    for (const eng::Ref<eng::GameObject>& p : mp->Path)
      if (const eng::GameObject* o = p.Get()) path.push_back(o->transform().Position());
  // path holds the car's own position first, so a size of 1 means the map gave no points and the
  // route is skipped. The leg runs for a set time, so a plain wait of the same length stands in
  // for polling the flag.
  if (route > 0 && path.size() > 1) {
    Leg(path, eng::PathType::Linear, route, false);
    co_await eng::WaitSeconds(route);
  } else {
    legRunning_ = false;
  }
  eng::Tweens::Kill(&transform());
  if ((gate = SubjectThree_Pole::Instance)) gate->Back();
  co_await eng::WaitSeconds(kBackWait);

  const eng::Vec3 here = transform().Position();
  Leg({here, here + eng::Vec3{-kGateRun, 0, 0}, startPos}, eng::PathType::Linear, DriveSpeed(), true);
  {
    eng::WaitWhile leg([self] { return self && self->legRunning_; });
    co_await leg;
  }
  eng::Tweens::Kill(&transform());
  if (AudioManager::Instance) AudioManager::Instance->Stop3DSound(&gameObject());
  StopSmoke();
  PlayAnim("start");
  transform().SetPosition(startPos);
  transform().SetLocalEulerAngles({0, 180, 0});
  co_await eng::WaitSeconds(kPark);

  Facility* f = facility.Get();
  // Looked up again: the student may have left during the long drive, and Guard decides whether
  // there is pay.
  s = ref.GetLive();
  const bool served = f && f->Guard(s);
  if (served) {
    // Pay is buffed by the coach on the equipment now, which may differ from the one that rode
    // along.
    const float gain = BuffChain(static_cast<float>(data->GetCurPropertyWithLink(5)), 11, true, GetStaff());
    if (f->data) f->data->MinGain += gain;
    s->PlayMoneyEffect(gain);
    s->ChangeState(State::SubjectThreeComplete);
    s->Delay2ShowToast(0, 34);
  }
  co_await eng::NextFrame{};

  // Shown again even when not served, or the student would stay invisible. After the frame's wait
  // above, the reference has to be read anew.
  if ((s = ref.GetLive())) s->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  if (served && s) {
    // x / (x + 80) gives a bar share below 1: going from 80 to 120 moves it from 0.5 to 0.6.
    const float old = s->data.SubjectThreeSpeed;
    s->data.SubjectThreeSpeed += static_cast<float>(data->GetCurPropertyWithLink(3));
    const float now = s->data.SubjectThreeSpeed;
    if (s->emoji) s->emoji->ShowSubjectThree(old / (old + 80), now / (now + 80), 1);
  }
  if (breakInfo.IsBreak) Break();
  StopBreakCheck();
  co_await eng::NextFrame{};

  // Cleared before the coach's walk home, so ReleaseHeld no longer finds this car through the
  // student and cannot start a second walk.
  _curStudent.Reset();
  EmojiOnRoot();
  // A coach replaced meanwhile counts as back: the car must not wait for it.
  if (Staff* c = RideCoach()) {
    c->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    const eng::Vec3 post = transform().Position() - (data->Data ? data->Data->StaffPos() : eng::Vec3{});
    WalkCoach(post, false);
  } else {
    CoachHome();
  }
  if (served)
    SendNotification(MSG::SubjectThreeComplete, std::any(ref));
  else if (f)
    f->OnAbandoned(ref.GetLive());
}

}  // namespace GF
