/*
 * Serves students in a block split by sex: each goes to a free station of its own side or to that
 * side's queue, and afterwards to a free basin or straight out. Start divides the building's one
 * list of queue places into two, on which queueing and releasing then depend. The end of a
 * station's service arrives as the completion message, where HandleNotification picks the basin or
 * the way out before it calls Completed. Basins announce nothing and end the visit through their
 * own steps.
 */
#include "simulation/facilities/toilet.hpp"

#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/transform.hpp"
#include "framework/startup/client.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("Toilet", &Toilet::ResetInstance);

// Indexed by map index, like kToilet.stationApproach, so both need an entry for every map.
constexpr std::array<eng::Vec3, 3> kUrinalApproach = {eng::Vec3{-5, 0.35f, 0}, eng::Vec3{-3, 0.35f, 0},
                                                      eng::Vec3{0, 0.35f, 3.5f}};
// The bubble number is the numeric value of the state, so renumbering State changes which bubble
// is shown.
constexpr int kCompleteBubble = static_cast<int>(State::ToiletComplete);
}  // namespace

// The station is released first and the completion announced last, after the money steps. The buff
// ids have no effect on stations, because ToiletStation::Buff returns its value unchanged.
const FacilityDescription kToilet = {
    .facility = "Toilet",
    .stationType = "Toilet_Man",
    .seatType = "",
    .buildings = {"M1weishengjian", "M2weishengjian", "M3weishengjian"},
    .stationSuffix = "dunkeng",
    .seatSuffix = "",
    .points = &MapPoint::ToiletPos,
    .pointsName = "ToiletPos",
    .family = Family::Toilets,
    .wayIn = State::Go2Toilet,
    .queueState = State::Toilet_QueueUp,
    .seatState = State::Npc,
    .serviceState = State::DoToilet,
    .wayOut = State::ToiletComplete,
    .queueFacingY = {180, 180, 180},
    .seatApproach = {},
    .stationTargetFromRow = false,
    .stationApproach = {eng::Vec3{-2.5f, 0.35f, 0}, eng::Vec3{0, 0.35f, 3.5f}, eng::Vec3{0, 0.35f, 3.5f}},
    .queueBubble = 34,
    .completion = "MSG_ToiletWashing",
    .extraInterests = {"", ""},
    .steps = {CompletionStep::Release, CompletionStep::Bubble, CompletionStep::PayOut, CompletionStep::Income,
              CompletionStep::Announce},
    .stepCount = 5,
    .timeProperty = 8,
    .timeBuff = 0,
    .gainProperty = 5,
    .gainBuff = 0,
    .skillProperty = FacilityDescription::kNoProperty,
    .skillBuff = 0,
};

// ---- block ------------------------------------------------------------------------------------

void Toilet::Start() {
  Facility::Start();
  Instance = this;
  WomanQueueUpData.clear();
  if (!data) return;
  // Entries 2..n-h-1 are the men's, h+2..n-1 the women's; an odd count gives the middle to both.
  std::vector<GF::QueueUp> all = std::move(data->QueueUpData);
  // A moved-from vector has no guaranteed content, so it is cleared before the men's places are
  // put back.
  data->QueueUpData.clear();
  // With 5 places n is 7 and h is 2: men get indices 0 to 2 and women 2 to 4, sharing index 2 as
  // two separate records. With 4 places n is 6 and h is 2, giving 0 to 1 and 2 to 3. With none,
  // both loops are skipped.
  const int n = static_cast<int>(all.size()) + 2;
  const int h = (n - 2) / 2;
  for (int i = 2; i <= n - h - 1; ++i) data->QueueUpData.push_back(all[static_cast<size_t>(i - 2)]);
  for (int i = h + 2; i <= n - 1; ++i) WomanQueueUpData.push_back(all[static_cast<size_t>(i - 2)]);
}

void Toilet::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  Facility::OnDestroy();
}

void Toilet::Collect() {
  Facility::Collect();
  _man.clear();
  _woman.clear();
  _washing.clear();
  for (const eng::Ref<FacilityStation>& st : stations) {
    // The men's and women's lists hold the base station type, so StationsOf can return either one
    // by the same reference type.
    if (auto* m = dynamic_cast<Toilet_Man*>(st.Get())) _man.emplace_back(m);
    if (auto* w = dynamic_cast<Toilet_Woman*>(st.Get())) _woman.emplace_back(w);
    if (auto* b = dynamic_cast<Toilet_Washing*>(st.Get())) _washing.emplace_back(b);
  }
}

// Sex 1 selects the men's side and any other value the women's.
bool Toilet::IsMan(const Student& student) { return student.data.Sex == 1; }

std::vector<GF::QueueUp>& Toilet::QueueOf(const Student& student) {
  return IsMan(student) ? data->QueueUpData : WomanQueueUpData;  // callers hold a building
}

const std::vector<eng::Ref<FacilityStation>>& Toilet::StationsOf(const Student& student) const {
  return IsMan(student) ? _man : _woman;
}

bool Toilet::StationTest(Student& student) {
  for (const eng::Ref<FacilityStation>& ref : StationsOf(student)) {
    FacilityStation* st = ref.Get();
    if (!st || !st->IsFree()) continue;
    st->Use(student);
    ReleaseHeld(student);
    return true;
  }
  return false;
}

bool Toilet::QueueingStep(Student& student) {
  if (!data) return false;
  std::vector<GF::QueueUp>& queue = QueueOf(student);
  // A queued student frees its own place before the search, so it moves to the first free one.
  // From place 3 with place 1 free it goes to 1; with nothing nearer free, it takes 3 again.
  if (student.curState == desc.queueState)
    for (GF::QueueUp& q : queue)
      if (q.student.Get() == &student) q.student.Reset();
  for (GF::QueueUp& q : queue) {
    if (Holds(q.student) || !q.QueueUpPoint) continue;
    // Held from the moment the walk begins, so two students are not sent to the same record. The
    // callback keeps a reference rather than a raw pointer, as the block may be gone on arrival.
    q.student = &student;
    eng::Ref<Toilet> self(this);
    student.Move2Pos(q.QueueUpPoint->transform().Position(), [self](Student& s) {
      if (Toilet* t = self.Get()) t->QueueUpSide(s);
    });
    return true;
  }
  return false;
}

void Toilet::QueueUpSide(Student& student) {
  if (!Guard(&student)) return Abandon(&student, nullptr);
  // Only students of Sex 0 on map index 1 face 0 degrees; all others face 180.
  const bool facesNorth = student.data.Sex == 0 && MapIndex() == 1;
  student.StopMove({0, facesNorth ? 0.0f : 180.0f, 0});
  student.ChangeState(desc.queueState);
  student.Delay2ShowToast(5, desc.queueBubble);
}

void Toilet::ReleaseHeld(Student& student) {
  // Both queues are searched whatever the student's sex, and the women's queue is handled even
  // without a building.
  for (std::vector<GF::QueueUp>* list : {data ? &data->QueueUpData : nullptr, &WomanQueueUpData})
    if (list)
      for (GF::QueueUp& q : *list)
        if (q.student.Get() == &student) q.student.Reset();
  // A student who leaves before the basin's PayOut step would leave the water running, so every
  // idle basin is turned off here.
  for (const eng::Ref<Toilet_Washing>& b : _washing)
    if (Toilet_Washing* basin = b.Get(); basin && basin->data && !basin->data->IsWork) basin->ShowWater(false);
}

void Toilet::Go2Wash(Student& student) {
  for (const eng::Ref<Toilet_Washing>& ref : _washing) {
    Toilet_Washing* basin = ref.Get();
    if (!basin || !basin->IsFree()) continue;
    basin->Use(student);
    return;
  }
  // Basins have no queue: if none is free the student skips washing and leaves.
  student.ChangeState(desc.wayOut);
}

void Toilet::HandleNotification(const MVC::INotification& n) {
  if (n.Name() != desc.completion) return Facility::HandleNotification(n);
  const eng::Ref<Student>* body = n.BodyIf<eng::Ref<Student>>();
  Student* student = body ? body->Get() : nullptr;
  if (Guard(student)) {
    Go2Wash(*student);
  } else if (Student* s = body ? body->GetLive() : nullptr) {
    // Left the block's care: only what it held goes.
    ReleasePlaces(*s);
    ReleaseHeld(*s);
  }
  // Runs whichever branch was taken, even with a null student, so a lost student does not stop the
  // completion from being handled.
  Completed(student);
}

// ---- stations ---------------------------------------------------------------------------------

void ToiletStation::Start() {
  FacilityStation::Start();
  if (data) data->LevelUpCallback.Add(*this, [this] { LevelUp(); });
}

bool ToiletStation::IsUrinal() const {
  // Women's stations fail the cast and so are never urinals; a men's station is one only if its
  // equipment name contains this text.
  return dynamic_cast<const Toilet_Man*>(this) && data && data->Data &&
         data->Data->Name().find("nanxiaobianchi") != std::string::npos;
}

State ToiletStation::ServiceState(const Student&) const { return IsUrinal() ? State::DoUrinal : State::DoToilet; }

eng::Vec3 ToiletStation::WalkTarget(const Student&) const {
  const Facility* f = facility.Get();
  // Without a facility the approach for map 0 is used.
  const size_t map = static_cast<size_t>(f ? f->MapIndex() : 0);
  return transform().Position() + (IsUrinal() ? kUrinalApproach[map] : kToilet.stationApproach[map]);
}

std::string ToiletStation::Clip() const {
  if (IsUrinal()) return "urinal";
  // Levels 1 and 2 give the squat clip, level 3 and up the other. LevelUp uses the same threshold,
  // so the two must change together.
  return data && data->Level > 2 ? "europeantoilet" : "squattoilet";
}

void ToiletStation::ServiceStart(Student& student) {
  ShowRing(student);
  PlaceAtStation(student);
  student.ChangeAnim(Clip());
  StartService(student);
}

void ToiletStation::RunStep(CompletionStep step, Student& student) {
  if (step == CompletionStep::Bubble) return student.Delay2ShowToast(0, kCompleteBubble);
  FacilityStation::RunStep(step, student);
}

void ToiletStation::LevelUp() {
  if (IsUrinal() || !data || !data->IsWork || data->Level <= 2) return;
  Student* s = current.GetLive();
  // A student still walking is left alone, because ServiceStart picks the clip from the new level
  // on arrival.
  if (s && !s->IsMove()) s->ChangeAnim("europeantoilet");
}

// ---- basin ------------------------------------------------------------------------------------

void Toilet_Washing::Start() {
  FacilityStation::Start();
  if (data) data->LevelUpCallback.Add(*this, [this] { LevelUp(); });
  ShowWater(false);  // it runs only while the basin is in use
}

// Returning the current state means that washing leaves the student's state as it was.
State Toilet_Washing::ServiceState(const Student& student) const { return student.curState; }

void Toilet_Washing::ShowWater(bool show) {
  eng::GameObject* model = data ? data->ObjCur.Get() : nullptr;
  // Child 1 is fetched below, so a model with fewer than two children is skipped.
  if (!model || model->transform().ChildCount() < 2) return;
  model->transform().GetChild(1)->gameObject().SetActive(show);
}

void Toilet_Washing::LevelUp() { ShowWater(data && data->IsWork); }

void Toilet_Washing::ServiceStart(Student& student) {
  ShowWater(true);
  student.StopMove(PlaceRotate(), true);
  student.ChangeAnim("wash");
  StartService(student);
}

void Toilet_Washing::RunStep(CompletionStep step, Student& student) {
  // PayOut is the first of the basin's steps, so the water stops before the basin is released and
  // the student leaves.
  if (step == CompletionStep::PayOut) ShowWater(false);
  FacilityStation::RunStep(step, student);
}

}  // namespace GF
