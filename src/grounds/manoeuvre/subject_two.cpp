/*
 * Lets several cars share three manoeuvre roads by dividing each road into stages. A boarding
 * student's car gets a road from GetPath and takes its first stage through curState, the field the
 * ground reads to see which stages are occupied. Wait2Drive then moves the car out, waits twice
 * until CanDrive reports the next stage free, and announces its clips to the coaches by
 * notification. Wait2Complete parks the car, pays and trains the student and frees the car. The
 * road components hold the coach whose buffs go into clip speed, pay and skill.
 */
#include "grounds/manoeuvre/subject_two.hpp"

#include <array>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/tween.hpp"
#include "framework/media/audio_manager.hpp"
#include "grounds/common/vehicle_clips.hpp"
#include "grounds/manoeuvre/road_coach.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
constexpr std::array<CompletionStep, FacilityDescription::kMaxSteps> kNoSteps = {};
constexpr FacilityDescription kSubjectTwo = [] {
  FacilityDescription d = GroundDescription("SubjectTwo", "_che", kNoSteps, 0);
  d.extraInterests = {MSG::HasRoad, MSG::CarBreak};
  return d;
}();

// States run in fours after Parking. B3 is 7: stage (7 - 1) % 4 + 1 = 3, road (7 - 1) / 4 = 1, and
// StateOf(B, 3) gives 1 * 4 + 3 = 7 again. Adding a stage means changing the 4 in these three
// helpers together with the enum.
constexpr int StageOf(CarState s) { return s == CarState::Parking ? 0 : (static_cast<int>(s) - 1) % 4 + 1; }
// Parking must be filtered out first: (0 - 1) / 4 truncates to 0, which would read as road A.
constexpr int RoadOf(CarState s) { return (static_cast<int>(s) - 1) / 4; }
constexpr CarState StateOf(RoadType r, int stage) { return static_cast<CarState>(static_cast<int>(r) * 4 + stage); }

const char* const kRoadLetter[] = {"A", "B", "C"};
}  // namespace

// ---- roads ------------------------------------------------------------------------------------

void SubjectTwoRoad::Start() {
  data = GetComponent<Equipment>();
  if (!data) return;
  eng::Ref<SubjectTwoRoad> self(this);
  data->StaffAction.Add(*this, [self] {
    if (SubjectTwoRoad* r = self.Get()) r->InitData();
  });
  // A coach already on the equipment would not be picked up by the subscription alone.
  if (data->Staff) InitData();
}

// Runs again on StaffAction. Staff of another type leaves m_Cocah null, so the road then works
// without a coach; a matching one is told its road number.
void SubjectTwoRoad::InitData() {
  m_Cocah = data ? dynamic_cast<Cocah4Two*>(data->Staff.Get()) : nullptr;
  if (Cocah4Two* c = m_Cocah.Get()) c->roadIndex = RoadIndex();
}

const Staff* SubjectTwoRoad::Coach() const {
  const Cocah4Two* c = m_Cocah.GetLive();
  return c && c->IsActiveAndEnabled() ? c : nullptr;
}

float SubjectTwoRoad::GetTime(float v) const { return BuffChain(v, 6, true, Coach()); }
float SubjectTwoRoad::GetGain(float v) const { return BuffChain(v, 12, true, Coach()); }
float SubjectTwoRoad::GetSpeed(float v) const { return BuffChain(v, 2, true, Coach()); }

// ---- ground -----------------------------------------------------------------------------------

SubjectTwo::SubjectTwo() : Ground(kSubjectTwo) {}

void SubjectTwo::Start() {
  Instance = this;
  Ground::Start();
  // Each list needs three points: Wait2Drive goes out through entries 0 and 1 and starts back from
  // entry 2.
  if (const MapPoint* mp = MapPoint::Instance)
    for (std::string_view list : {"APathPos", "BPathPos", "CPathPos"}) CheckCarPoints(*mp, list, 3, true);
}

void SubjectTwo::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  Ground::OnDestroy();
}

void SubjectTwo::Collect() {
  Facility::Collect();
  cars.clear();
  for (const eng::Ref<FacilityStation>& st : stations)
    if (auto* car = dynamic_cast<SubjectTwo_Car*>(st.Get())) cars.emplace_back(car);
  oneRoad.Reset();
  twoRoad.Reset();
  threeRoad.Reset();
  for (SubjectTwoRoad* r : gameObject().GetComponentsInChildren<SubjectTwoRoad>(true)) {
    // An index other than 1 or 2 lands in the third slot; of two components with the same index,
    // the first found keeps the slot.
    eng::Ref<SubjectTwoRoad>& slot = r->RoadIndex() == 1 ? oneRoad : (r->RoadIndex() == 2 ? twoRoad : threeRoad);
    if (!slot) slot = r;
  }
}

SubjectTwoRoad* SubjectTwo::Road(RoadType road) const {
  switch (road) {
    case RoadType::A:
      return oneRoad.Get();
    case RoadType::B:
      return twoRoad.Get();
    case RoadType::C:
      return threeRoad.Get();
  }
  return nullptr;
}

// Two passes choose the road. The first wants stages 1 to 3 empty, the second settles for an empty
// stage 1, and A comes before B and C in both. With cars in A2, B1 and C1 the first pass finds
// nothing and the second gives A. Stage 4, the drive back, blocks no road.
const std::vector<eng::Ref<eng::GameObject>>* SubjectTwo::GetPath(RoadType& roadType) const {
  // held[road][stage]: some car is in that stage of that road.
  bool held[3][5] = {};
  for (const eng::Ref<SubjectTwo_Car>& ref : cars)
    if (const SubjectTwo_Car* c = ref.Get(); c && c->curState != CarState::Parking)
      held[RoadOf(c->curState)][StageOf(c->curState)] = true;
  int road = -1;
  for (int r = 0; r < 3 && road < 0; ++r)
    if (!held[r][1] && !held[r][2] && !held[r][3]) road = r;
  for (int r = 0; r < 3 && road < 0; ++r)
    if (!held[r][1]) road = r;
  if (road < 0) return nullptr;
  roadType = static_cast<RoadType>(road);
  MapPoint* mp = MapPoint::Instance;
  if (!mp) return nullptr;
  const MapPoint::Points* lists[] = {&mp->APathPos, &mp->BPathPos, &mp->CPathPos};
  return lists[road];
}

// States are consecutive, so A1 asks whether a car is in A2. Ask from stages 1 to 3: from A4 the
// next number is B1, on another road. Wait2Drive asks before entering stages 2 and 3.
bool SubjectTwo::CanDrive(CarState state) const {
  const int next = static_cast<int>(state) + 1;
  for (const eng::Ref<SubjectTwo_Car>& ref : cars)
    if (const SubjectTwo_Car* c = ref.Get(); c && static_cast<int>(c->curState) == next) return false;
  return true;
}

bool SubjectTwo::StationCondition(const FacilityStation& station) const {
  const auto* car = dynamic_cast<const SubjectTwo_Car*>(&station);
  // GetPath needs a place to write; the road found here is dropped, and Board asks again when the
  // car is really taken.
  RoadType road = RoadType::A;
  return car && !car->breakInfo.IsBreak && GetPath(road);
}

bool SubjectTwo::StationTest(Student& student) { return BoardFirstFreeCar(cars, student); }

// Wait2Drive sends HasRoad as a car enters stage 3, when the road behind it starts to clear.
bool SubjectTwo::RetriesOn(std::string_view name) const { return name == MSG::HasRoad; }

void SubjectTwo::ReleaseHeld(Student& student) {
  for (const eng::Ref<SubjectTwo_Car>& ref : cars)
    if (SubjectTwo_Car* c = ref.Get(); c && c->_curStudent.Get() == &student) c->Unboard();
}

void SubjectTwo::HandleNotification(const MVC::INotification& n) {
  if (n.Name() == MSG::CarBreak) {
    // One CarBreak message breaks a single car, the first in order with a level of 1 or more, and
    // is not passed to the base handler.
    for (const eng::Ref<SubjectTwo_Car>& ref : cars)
      if (SubjectTwo_Car* c = ref.Get(); c && c->data && c->data->Level >= 1) {
        c->ToBreak();
        break;
      }
    return;
  }
  Ground::HandleNotification(n);
}

SubjectTwo_Car* SubjectTwo::GetBreakCar() const {
  for (const eng::Ref<SubjectTwo_Car>& ref : cars)
    if (SubjectTwo_Car* c = ref.Get(); c && c->breakInfo.IsBreak && !c->isWaitingRepair &&
                                       c->breakInfo.breadType != BreadType::none && c->data && !c->data->IsWork)
      return c;
  return nullptr;
}

// ---- car --------------------------------------------------------------------------------------

SubjectTwo* SubjectTwo_Car::Ground() const { return dynamic_cast<SubjectTwo*>(facility.Get()); }

const Staff* SubjectTwo_Car::RoadCoach() const {
  const SubjectTwo* g = Ground();
  const SubjectTwoRoad* r = g ? g->Road(roadType) : nullptr;
  return r ? r->Coach() : nullptr;
}

// Needs data to be set. Level 3 gives 1 + 0.25 * 2 = 1.5 as clip speed before the road coach's
// buff. startPos is kept because the drive both begins and ends there.
void SubjectTwo_Car::Board(Student& student) {
  EmojiOnBody();
  startPos = transform().Position();
  animSpeed = 1 + 0.25f * static_cast<float>(data->Level - 1);
  _curStudent = &student;
  path.clear();
  if (SubjectTwo* g = Ground())
    if (const auto* road = g->GetPath(roadType)) {
      path = *road;
      // The stage is taken at boarding, before the car moves, so the next GetPath already counts
      // it.
      curState = StateOf(roadType, 1);
      if (const SubjectTwoRoad* r = g->Road(roadType)) animSpeed = r->GetTime(animSpeed);
    }
  SetVehicleSpeed(_anim, animSpeed);
}

// Going back to Parking gives the stage back to GetPath and CanDrive; without it the road would
// stay blocked.
void SubjectTwo_Car::Unboard() {
  StopCoroutine("Wait2Drive");
  StopBreakCheck();
  curState = CarState::Parking;
  _curStudent.Reset();
  EmojiOnRoot();
}

void SubjectTwo_Car::ServiceStart(Student& student) {
  StopCoroutine("Wait2Drive");
  StartCoroutine("Wait2Drive", Wait2Drive(eng::Ref<Student>(&student)));
}

void SubjectTwo_Car::LateUpdate() {
  // A hidden indicator is turned when it is next shown.
  static const eng::Quat kFacing = eng::Quat::Euler(-45, -45, 0);
  if (eng::GameObject* e = objEmoji.Get(); e && e->ActiveInHierarchy()) e->transform().SetRotation(kFacing);
}

void SubjectTwo_Car::Leg(std::vector<eng::Vec3> points) {
  legRunning_ = true;
  eng::PathOptions options;
  options.type = eng::PathType::CatmullRom;
  options.faceAlongPath = true;
  eng::Ref<SubjectTwo_Car> self(this);
  eng::Tweens::Path(transform(), std::move(points), DriveSpeed(), options)
      .SetSpeedBased()
      .SetEase(eng::Ease::Linear)
      .OnComplete([self] {
        if (SubjectTwo_Car* c = self.Get()) c->legRunning_ = false;
      });
}

// Road B at step 2 sends "MSG_B12".
void SubjectTwo_Car::Notify(int step) const {
  SendNotification(std::string("MSG_") + kRoadLetter[static_cast<int>(roadType)] + "1" + std::to_string(step));
}

eng::Routine SubjectTwo_Car::Wait2Drive(eng::Ref<Student> ref) {
  Student* s = ref.GetLive();
  if (!s) co_return;
  s->StopMove(s->transform().EulerAngles(), true);
  s->transform().SetLocalScale({0, 0, 0});
  PlayAnim("start");
  StartSmoke();
  if (AudioManager::Instance) AudioManager::Instance->Play3DSound(&gameObject(), "carStart2", false);
  co_await eng::WaitSeconds(kStart);

  StartBreakCheck();
  PlayAnim("drive");
  if (AudioManager::Instance) AudioManager::Instance->Play3DSound(&gameObject(), "carRuning", true);
  std::vector<eng::Vec3> out{startPos};
  for (size_t i = 0; i < 2 && i < path.size(); ++i)
    if (eng::GameObject* p = path[i].Get()) out.push_back(p->transform().Position());
  Leg(std::move(out));
  eng::Ref<SubjectTwo_Car> self(this);
  {
    eng::WaitWhile leg([self] { return self && self->legRunning_; });
    co_await leg;
  }
  transform().SetLocalEulerAngles({0, 90, 0});
  {
    // The car keeps stage 1 while it waits for stage 2, so GetPath sends no other car up behind
    // it.
    eng::WaitUntil free([self] { return !self || !self->Ground() || self->Ground()->CanDrive(self->curState); });
    co_await free;
  }
  curState = static_cast<CarState>(static_cast<int>(curState) + 1);
  PlayAnim("1");
  // Clips play at animSpeed, so the waits shrink with it: at 1.5 the 4.4 seconds become about
  // 2.93. Undivided waits would leave the car idle between clips.
  co_await eng::WaitSeconds(kClip1 / animSpeed);
  PlayAnim("2");
  Notify(1);
  co_await eng::WaitSeconds(kClip2 / animSpeed);
  PlayAnim("3");
  Notify(2);
  co_await eng::WaitSeconds(kClip3 / animSpeed);
  PlayAnim("4");
  Notify(3);
  co_await eng::WaitSeconds(kClip4 / animSpeed);
  Notify(4);
  {
    eng::WaitUntil free([self] { return !self || !self->Ground() || self->Ground()->CanDrive(self->curState); });
    co_await free;
  }
  const char* finale[] = {"5-1", "5-2", "5-3"};
  PlayAnim(finale[static_cast<int>(roadType)]);
  curState = StateOf(roadType, 3);
  SendNotification(MSG::HasRoad);
  co_await eng::WaitSeconds((roadType == RoadType::C ? kClip5C : kClip5AB) / animSpeed);

  // Stage 4 is entered without a check, so several cars may be driving back on one road; leaving
  // stage 3 lets the next car in.
  curState = static_cast<CarState>(static_cast<int>(curState) + 1);
  eng::Vec3 back = transform().Position();
  if (path.size() > 2)
    if (eng::GameObject* p = path[2].Get()) back = p->transform().Position();
  transform().SetPosition(back);
  transform().SetLocalEulerAngles({0, -90, 0});
  PlayAnim("drive");
  Leg({back, startPos});
  {
    eng::WaitWhile leg([self] { return self && self->legRunning_; });
    co_await leg;
  }
  // Runs under its own name, so stopping Wait2Drive from here on does not cut off payment and
  // release.
  StartCoroutine("Wait2Complete", Wait2Complete(_curStudent));
}

// ref is a copy: it still names the student for the closing message after _curStudent is cleared.
eng::Routine SubjectTwo_Car::Wait2Complete(eng::Ref<Student> ref) {
  if (AudioManager::Instance) AudioManager::Instance->Stop3DSound(&gameObject());
  const SubjectTwo* g = Ground();
  const SubjectTwoRoad* road = g ? g->Road(roadType) : nullptr;
  const float p5 = static_cast<float>(data->GetCurPropertyWithLink(5));
  const float p2 = static_cast<float>(data->GetCurPropertyWithLink(2));
  const float gain = road ? road->GetGain(p5) : p5;
  const float skill = road ? road->GetSpeed(p2) : p2;
  StopSmoke();
  PlayAnim("start");
  transform().SetPosition(startPos);
  transform().SetLocalEulerAngles({0, 90, 0});
  co_await eng::WaitSeconds(kPark);

  Facility* f = facility.Get();
  Student* s = ref.GetLive();
  const bool served = f && f->Guard(s);
  if (s) s->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  if (served) {
    if (f->data) f->data->MinGain += gain;
    s->PlayMoneyEffect(gain);
    s->ChangeState(State::SubjectTwoComplete);
    s->Delay2ShowToast(0, 34);
    // x / (x + 80) turns skill into a bar share below 1: going from 20 to 40 moves it from 0.2 to
    // about 0.33.
    const float old = s->data.SubjectTwoSpeed;
    s->data.SubjectTwoSpeed += skill;
    const float now = s->data.SubjectTwoSpeed;
    if (s->emoji) s->emoji->ShowSubjectTwo(old / (old + 80), now / (now + 80), 1);
  }
  // Release and the parked state come before the closing message, sent a frame later, so its
  // handlers can find the car free.
  Release();
  curState = CarState::Parking;
  _curStudent.Reset();
  if (breakInfo.IsBreak) Break();
  StopBreakCheck();
  co_await eng::NextFrame{};

  EmojiOnRoot();
  // A student that left the ground's care mid-drive is not paid; the car is free all the same.
  if (served)
    SendNotification(MSG::SubjectTwoComplete, std::any(ref));
  else if (f)
    f->Abandon(ref.GetLive(), nullptr);
}

}  // namespace GF
