/*
 * Runs a visit in two stages: a student browses at a free shelf, then pays at the one cashier,
 * with a separate queue for each stage. StationTest and QueueingStep handle the first stage. The
 * end of browsing is announced as MSG::ShopOver, which leads to DoPay; the end of a payment
 * arrives as the completion message, which retries everyone still waiting. DoPay puts the student
 * at the cashier, walks it to a paying place or lists it in browsed, and each of these moves gives
 * up the earlier hold so that no place stays taken by someone who has moved on.
 */
#include "simulation/facilities/shop.hpp"

#include <algorithm>

#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/transform.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
// Initialising this constant registers the reset at program start, so a process reset clears the
// static Instance instead of leaving it pointing at an old shop.
const bool kProcessReset = eng::AddProcessReset("Shop", &Shop::ResetInstance);
constexpr eng::Vec3 kQueueFacing = {0, 180, 0};
}  // namespace

// The steps here serve the cashier, since Shop_Sell supplies its own steps and time. Release
// stands before Announce so that the cashier is given up before the waiting students are retried.
// stepCount has to match the number of steps listed.
const FacilityDescription kShop = {
    .facility = "Shop",
    .stationType = "Shop_Sell",
    .seatType = "",
    .buildings = {"", "M2shangdian", ""},
    .stationSuffix = "_huojia",
    .seatSuffix = "",
    .points = &MapPoint::ShopNode,
    .pointsName = "ShopNode",
    .family = Family::Shop,
    .wayIn = State::Go2Shop,
    .queueState = State::Shop_QueueUp,
    .seatState = State::Npc,
    .serviceState = State::DoShop,
    .wayOut = State::ShopComplete,
    .queueFacingY = {180, 180, 180},
    .seatApproach = {},
    .stationTargetFromRow = false,
    .stationApproach = {},
    .queueBubble = 34,
    .completion = "MSG_ShopComplete",
    .extraInterests = {"MSG_ShopOver", ""},
    .steps = {CompletionStep::Release, CompletionStep::StaffIdle, CompletionStep::PayOut, CompletionStep::Leave,
              CompletionStep::Income, CompletionStep::Announce},
    .stepCount = 6,
    .timeProperty = 8,
    .timeBuff = 35,
    .gainProperty = 5,
    .gainBuff = 34,
    .skillProperty = FacilityDescription::kNoProperty,
    .skillBuff = 0,
};

// ---- shop -------------------------------------------------------------------------------------

void Shop::Start() {
  Facility::Start();
  Instance = this;
  PayQueueUp.clear();
  if (MapPoint* mp = MapPoint::Instance)
    for (const eng::Ref<eng::GameObject>& p : mp->ShopPayNode) PayQueueUp.push_back({p, nullptr});
  if (!cashier || PayQueueUp.empty())
    eng::Log::Error("'" + gameObject().Path() + "' Shop: " + (cashier ? "MapPoint.ShopPayNode is empty" : "no Shop_Cashier below the building") +
                    "; the shop admits nobody");
}

void Shop::OnDestroy() {
  // Cleared only while it still points here, so a newer shop that has already taken over Instance
  // keeps it.
  if (Instance == this) Instance = nullptr;
  Facility::OnDestroy();
}

void Shop::Collect() {
  Facility::Collect();
  // Both results are emptied first, so collecting again neither lists a shelf twice nor keeps an
  // old cashier. If several cashiers exist, the first in station order is used.
  sells.clear();
  cashier.Reset();
  for (const eng::Ref<FacilityStation>& st : stations) {
    if (auto* s = dynamic_cast<Shop_Sell*>(st.Get())) sells.emplace_back(s);
    if (auto* c = dynamic_cast<Shop_Cashier*>(st.Get()); c && !cashier) cashier = c;
  }
}

bool Shop::HasClerk() const {
  const Shop_Cashier* c = cashier.Get();
  return c && !PayQueueUp.empty() && c->GetStaff();
}

bool Shop::IsBrowsed(const Student& student) const {
  return std::any_of(browsed.begin(), browsed.end(), [&](const eng::Ref<Student>& r) { return r.Get() == &student; });
}

void Shop::Unbrowse(const Student& student) {
  // Dead references are dropped along with the student, so the list cleans itself on each call.
  std::erase_if(browsed, [&](const eng::Ref<Student>& r) { return !r || r.Get() == &student; });
}

bool Shop::StationTest(Student& student) {
  if (!HasClerk()) {
    student.ChangeState(desc.wayOut);
    return false;
  }
  for (const eng::Ref<Shop_Sell>& ref : sells) {
    Shop_Sell* shelf = ref.Get();
    if (!shelf || !shelf->IsFree()) continue;
    // The shelf is taken before the old places are released; when every shelf is busy nothing is
    // released and a queueing student keeps its place.
    shelf->Use(student);
    ReleasePlaces(student);
    return true;
  }
  return false;
}

// A false from StationTest can mean no clerk or no free shelf. Asking for the clerk again keeps a
// student who was just sent out from being given a queue place.
bool Shop::QueueingStep(Student& student) { return HasClerk() && Facility::QueueingStep(student); }

void Shop::ReleasePay(const Student& student) {
  for (GF::QueueUp& q : PayQueueUp)
    if (q.student.Get() == &student) q.student.Reset();
}

void Shop::ReleaseHeld(Student& student) {
  ReleasePay(student);
  Unbrowse(student);
}

void Shop::DoPay(Student& student) {
  Shop_Cashier* c = cashier.Get();
  if (!c) return;
  if (c->data && c->data->IsWork) {
    // A student already in the paying queue frees its own place before the search, so it can move
    // up. With place 0 held, place 1 free and the student at 2, it frees 2 and takes 1; if nothing
    // nearer is free it gets 2 back.
    if (student.curState == State::ShopPay_QueueUp) ReleasePay(student);
    for (GF::QueueUp& q : PayQueueUp) {
      if (Holds(q.student) || !q.QueueUpPoint) continue;
      // The place is claimed before the walk starts, so nobody else can be sent to it meanwhile.
      q.student = &student;
      Unbrowse(student);
      eng::Ref<Shop> self(this);
      student.Move2Pos(
          q.QueueUpPoint->transform().Position(),
          [self](Student& s) {
            if (Shop* shop = self.Get()) shop->QueueUp_Pay(s);
          },
          "walkandbasket");
      return;
    }
    // Every paying place is held: it waits at its shelf for the next payment to end.
    if (!IsBrowsed(student)) browsed.emplace_back(&student);
    return;
  }
  c->Use(student);
  ReleasePay(student);
  Unbrowse(student);
}

void Shop::QueueUp_Pay(Student& student) {
  if (!Guard(&student)) return Abandon(&student, nullptr);
  student.StopMove(kQueueFacing);
  student.ChangeState(State::ShopPay_QueueUp);
  student.Delay2ShowToast(5, desc.queueBubble);
  // A student walking here from a shelf is in neither the paying state nor browsed, so a payment
  // that ended during the walk passed it over. Looking again now keeps it from standing beside an
  // idle cashier.
  ReCheck_Pay(student);
}

void Shop::ReCheck_Pay(Student& student) {
  Shop_Cashier* c = cashier.Get();
  if (!c || !c->data || c->data->IsWork) return;
  c->Use(student);
  ReleasePay(student);
}

void Shop::HandleNotification(const MVC::INotification& n) {
  const eng::Ref<Student>* body = n.BodyIf<eng::Ref<Student>>();
  if (n.Name() == MSG::ShopOver) {
    Student* s = body ? body->GetLive() : nullptr;
    if (Guard(s)) return DoPay(*s);
    return Abandon(s, nullptr);
  }
  if (n.Name() == desc.completion) {
    Unlist(body ? body->Get() : nullptr);
    // One pass in list order: the paying (and those left at a shelf), then the browsing queue.
    const std::vector<eng::Ref<Student>> snapshot = _queueStudents;
    // Walks a copy, so the loop stays valid if DoPay or Place changes the list. Once the first
    // payer occupies the cashier, later ones find it busy and move up into the places freed ahead
    // of them.
    for (const eng::Ref<Student>& ref : snapshot) {
      Student* s = ref.GetLive();
      if (!s) continue;
      if (s->curState == State::ShopPay_QueueUp || (s->curState == State::DoShop && IsBrowsed(*s))) DoPay(*s);
      if (s->curState == State::Shop_QueueUp) Place(*s);
    }
    return;
  }
  Facility::HandleNotification(n);  // the build retry covers the browsing queue only
}

// ---- shelf ------------------------------------------------------------------------------------

void Shop_Sell::ReadFields(const eng::Json& j) { Offset = eng::ReadVec3(j, "Offset"); }

// The offset is added as it stands, without the shelf's rotation.
eng::Vec3 Shop_Sell::WalkTarget(const Student&) const { return transform().Position() + Offset; }

void Shop_Sell::ServiceStart(Student& student) {
  ShowRing(student);
  PlaceAtStation(student);
  student.ChangeAnim("buyandchoise");
  StartService(student);
}

void Shop_Sell::RunStep(CompletionStep step, Student& student) {
  // Announcing ShopOver instead of the completion message sends the student on to pay rather than
  // ending its visit.
  if (step == CompletionStep::Announce) return SendNotification(MSG::ShopOver, std::any(eng::Ref<Student>(&student)));
  FacilityStation::RunStep(step, student);
}

// ---- cashier ----------------------------------------------------------------------------------

eng::Vec3 Shop_Cashier::WalkTarget(const Student&) const { return transform().Position() + kApproach; }

void Shop_Cashier::ServiceStart(Student& student) {
  StaffWork();
  ShowRing(student);
  PlaceAtStation(student);
  student.ChangeAnim("checkout");
  StartService(student);
}

}  // namespace GF
