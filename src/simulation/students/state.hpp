// The student's 73 states, saved as their integer value, and one row per state telling its
// facility, its role in that facility's visit, the anchor list it walks to, its clip and pace.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "simulation/campus/map_point.hpp"

namespace GF {

// These numbers end up in StudentData.curState, so inserting a state in the middle would change
// the meaning of the records already stored. A new state belongs at the end, together with a
// larger kStateCount and a row in kRows. The Go2 states are the ones NextToDo chooses from.
enum class State : int {
  Npc = 0,
  Go2Registr,
  Registr_QueueUp,
  Registr_Chair,
  DoRegistr,
  RegistrComplete,
  Go2Toilet,
  Toilet_QueueUp,
  DoUrinal,
  DoToilet,
  ToiletComplete,
  Go2Idle,
  Go2SubjectOne,
  SubjectOne_QueueUp,
  DoSubjectOne,
  SubjectOneComplete,
  Go2SubjectTwo,
  SubjectTwo_QueueUp,
  DoSubjectTwo,
  SubjectTwoComplete,
  Go2SubjectThree,
  SubjectThree_QueueUp,
  DoSubjectThree,
  SubjectThreeComplete,
  Go2SubjectFour,
  SubjectFour_QueueUp,
  DoSubjectFour,
  SubjectFourComplete,
  Go2DiningHall,
  DiningHall_QueueUp,
  DoFeat,
  DoPay,
  DoEat,
  DiningHallComplete,
  // Graduate, Temp and Exit share the Leaving role. Arriving in Graduate or Exit destroys the
  // student, while arriving in Temp turns it into Exit.
  Graduate,
  Go2Shop,
  Shop_QueueUp,
  DoShop,
  DoShopPay,
  ShopPay_QueueUp,
  ShopComplete,
  Go2Medical,
  Medical_Chair,
  DoMedical,
  MedicalComplete,
  // The motorcycle states have no anchor list, so entering them never sets a destination, and
  // there is no queue state among them.
  Go2Moto,
  DoMoto,
  MotoComplete,
  Temp,
  Exit,
  Go2Lilun,
  DoLilun,
  LilunComplete,
  Go2YLJ,
  YLJ_QueueUp,
  DoYLJ,
  YLJComplete,
  Go2WJJ,
  WJJ_QueueUp,
  DoWJJ,
  WJJComplete,
  Go2ZTC,
  ZTC_QueueUp,
  DoZTC,
  ZTCComplete,
  Go2ZZJ,
  ZZJ_QueueUp,
  DoZZJ,
  ZZJComplete,
  Go2SC,
  SC_QueueUp,
  DoSC,
  SCComplete,
};

// Sizes kRows and bounds IsValidState. It is one more than the last value, SCComplete, which is
// 72.
inline constexpr int kStateCount = 73;

// Street holds just Npc, Campus just Go2Idle, and School the three leaving states. The other
// values each stand for one facility.
enum class Family : uint8_t {
  Street,
  Registration,
  Toilets,
  Campus,
  SubjectOne,
  SubjectTwo,
  SubjectThree,
  SubjectFour,
  Canteen,
  School,
  Shop,
  Clinic,
  Motorcycle,
  Theory,
  RoadRoller,
  Excavator,
  MuckTruck,
  Loader,
  PracticalField,
};

// Student::Enter and Student::Arrive switch on the role rather than on the state, so a new state
// mostly needs just the right role here. Queue, Seat and Service do nothing on arrival, while the
// other roles act by themselves.
enum class Role : uint8_t { Wander, WayIn, Queue, Seat, Service, WayOut, Idle, Leaving };

// Where entering the state sends the agent.
enum class Target : uint8_t {
  // Student::PointOf returns false for this, and the caller then leaves the agent's destination
  // alone.
  Keep,         // the destination it has
  // PointOf wants at least two elements in the list even for this one, so a facility with a way in
  // but no way out sends nobody anywhere.
  Entry0,       // element 0 of the row's list (the way in)
  Entry1,       // element 1 (the way out)
  RandomAI,     // a random AIPos point
  RandomNpc,    // a random NpcPos point
  RandomEnter,  // a random street end
  // A single object instead of a list. When it is not set the student keeps its old destination.
  Gate,         // MapPoint.GatePos
};

// Student::Enter reads the pace for the WayIn, Idle and Leaving roles. A WayOut row walks at
// moveSpeed whatever its pace says.
enum class Pace : uint8_t { None, Walk, Run, WalkOrRun };

struct StateRow {
  State state;
  std::string_view name;
  Family family;
  Role role;
  // A pointer to a member, which PointOf applies to the current map's MapPoint. Rows with Entry0
  // or Entry1 must have it set, as PointOf follows it without a null check.
  MapPoint::Points MapPoint::*list;  // the facility's anchor list, or null
  // Used in warnings, and therefore filled in for some rows whose list is null, such as Go2Idle
  // with AIPos.
  std::string_view listName;
  Target target;
  // On a Queue row an empty clip starts the idle cycle instead. A WayIn or Idle row needs a clip,
  // since Enter passes it on unchecked for all of them but Go2Moto.
  std::string_view clip;  // set on entering; empty keeps the clip
  Pace pace;
};

namespace state_rows {
using MP = MapPoint;
using enum Family;
using enum Role;
using enum Target;
using enum Pace;
// Pastes the name into four states: YLJ gives Go2YLJ, YLJ_QueueUp, DoYLJ and YLJComplete. The enum
// must list them next to each other in this order. It suits facilities with one queue and one
// service state; the others are written out by hand.
#define GF_ROWS4(first, fam, list, wayInPace, wayInClip)                                                  \
  StateRow{State::Go2##first, "Go2" #first, fam, WayIn, &MP::list, #list, Entry0, wayInClip, wayInPace},  \
      StateRow{State::first##_QueueUp, #first "_QueueUp", fam, Queue, &MP::list, #list, Keep, "", None},  \
      StateRow{State::Do##first, "Do" #first, fam, Service, &MP::list, #list, Keep, "", None}, StateRow { \
    State::first##Complete, #first "Complete", fam, WayOut, &MP::list, #list, Entry1, "walk", Walk        \
  }
// The position in this array is the state's value, so Go2Idle, value 11, must be the twelfth row.
// RowOf depends on this and does no search.
inline constexpr std::array<StateRow, kStateCount> kRows = {{
    {State::Npc, "Npc", Street, Wander, nullptr, "NpcPos", RandomNpc, "walk", None},
    {State::Go2Registr, "Go2Registr", Registration, WayIn, &MP::RegistrationPos, "RegistrationPos", Entry0, "run", Run},
    {State::Registr_QueueUp, "Registr_QueueUp", Registration, Queue, &MP::RegistrationPos, "RegistrationPos", Keep, "",
     None},
    {State::Registr_Chair, "Registr_Chair", Registration, Seat, &MP::RegistrationPos, "RegistrationPos", Keep, "",
     None},
    {State::DoRegistr, "DoRegistr", Registration, Service, &MP::RegistrationPos, "RegistrationPos", Keep, "", None},
    {State::RegistrComplete, "RegistrComplete", Registration, WayOut, &MP::RegistrationPos, "RegistrationPos", Entry1,
     "walk", Walk},
    {State::Go2Toilet, "Go2Toilet", Toilets, WayIn, &MP::ToiletPos, "ToiletPos", Entry0, "run", Run},
    {State::Toilet_QueueUp, "Toilet_QueueUp", Toilets, Queue, &MP::ToiletPos, "ToiletPos", Keep, "", None},
    {State::DoUrinal, "DoUrinal", Toilets, Service, &MP::ToiletPos, "ToiletPos", Keep, "", None},
    {State::DoToilet, "DoToilet", Toilets, Service, &MP::ToiletPos, "ToiletPos", Keep, "", None},
    {State::ToiletComplete, "ToiletComplete", Toilets, WayOut, &MP::ToiletPos, "ToiletPos", Entry1, "walk", Walk},
    {State::Go2Idle, "Go2Idle", Campus, Idle, nullptr, "AIPos", RandomAI, "walk", Walk},
    GF_ROWS4(SubjectOne, SubjectOne, SubjectOnePos, Walk, "walk"),
    GF_ROWS4(SubjectTwo, SubjectTwo, SubjectTwoPos, Walk, "walk"),
    GF_ROWS4(SubjectThree, SubjectThree, SubjectThreePos, Walk, "walk"),
    GF_ROWS4(SubjectFour, SubjectFour, SubjectFourPos, Walk, "walk"),
    {State::Go2DiningHall, "Go2DiningHall", Canteen, WayIn, &MP::DiningHallPos, "DiningHallPos", Entry0, "run", Run},
    {State::DiningHall_QueueUp, "DiningHall_QueueUp", Canteen, Queue, &MP::DiningHallPos, "DiningHallPos", Keep, "",
     None},
    {State::DoFeat, "DoFeat", Canteen, Service, &MP::DiningHallPos, "DiningHallPos", Keep, "", None},
    {State::DoPay, "DoPay", Canteen, Service, &MP::DiningHallPos, "DiningHallPos", Keep, "lineupandfood", None},
    {State::DoEat, "DoEat", Canteen, Service, &MP::DiningHallPos, "DiningHallPos", Keep, "", None},
    {State::DiningHallComplete, "DiningHallComplete", Canteen, WayOut, &MP::DiningHallPos, "DiningHallPos", Entry1,
     "walk", Walk},
    {State::Graduate, "Graduate", School, Leaving, nullptr, "EnterPos", RandomEnter, "", WalkOrRun},
    {State::Go2Shop, "Go2Shop", Shop, WayIn, &MP::ShopNode, "ShopNode", Entry0, "walk", Walk},
    {State::Shop_QueueUp, "Shop_QueueUp", Shop, Queue, &MP::ShopNode, "ShopNode", Keep, "", None},
    {State::DoShop, "DoShop", Shop, Service, &MP::ShopNode, "ShopNode", Keep, "", None},
    {State::DoShopPay, "DoShopPay", Shop, Service, &MP::ShopNode, "ShopNode", Keep, "", None},
    {State::ShopPay_QueueUp, "ShopPay_QueueUp", Shop, Queue, &MP::ShopNode, "ShopNode", Keep, "checkout", None},
    {State::ShopComplete, "ShopComplete", Shop, WayOut, &MP::ShopNode, "ShopNode", Entry1, "walk", Walk},
    {State::Go2Medical, "Go2Medical", Clinic, WayIn, &MP::Yiwushi, "Yiwushi", Entry0, "limpwalk", Walk},
    {State::Medical_Chair, "Medical_Chair", Clinic, Seat, &MP::Yiwushi, "Yiwushi", Keep, "", None},
    {State::DoMedical, "DoMedical", Clinic, Service, &MP::Yiwushi, "Yiwushi", Keep, "", None},
    {State::MedicalComplete, "MedicalComplete", Clinic, WayOut, &MP::Yiwushi, "Yiwushi", Entry1, "walk", Walk},
    {State::Go2Moto, "Go2Moto", Motorcycle, WayIn, nullptr, "", Keep, "", None},
    {State::DoMoto, "DoMoto", Motorcycle, Service, nullptr, "", Keep, "", None},
    {State::MotoComplete, "MotoComplete", Motorcycle, WayOut, nullptr, "", Keep, "", None},
    {State::Temp, "Temp", School, Leaving, nullptr, "GatePos", Gate, "walk", Walk},
    {State::Exit, "Exit", School, Leaving, nullptr, "EnterPos", RandomEnter, "walk", Walk},
    {State::Go2Lilun, "Go2Lilun", Theory, WayIn, &MP::TheoryPos, "TheoryPos", Entry0, "walk", Walk},
    {State::DoLilun, "DoLilun", Theory, Seat, &MP::TheoryPos, "TheoryPos", Keep, "", None},
    {State::LilunComplete, "LilunComplete", Theory, WayOut, &MP::TheoryPos, "TheoryPos", Entry1, "walk", Walk},
    GF_ROWS4(YLJ, RoadRoller, RoadRollerPos, Walk, "walk"),
    GF_ROWS4(WJJ, Excavator, GarbPos, Walk, "walk"),
    GF_ROWS4(ZTC, MuckTruck, SlagCarPos, Walk, "walk"),
    GF_ROWS4(ZZJ, Loader, LoaderCarPos, Walk, "walk"),
    GF_ROWS4(SC, PracticalField, PlayGroundPos, Walk, "walk"),
}};
#undef GF_ROWS4

// Runs at compile time. It catches swapped rows and also a forgotten one: the array would then end
// in a zeroed row, whose state is Npc and not 72.
constexpr bool RowsInValueOrder() {
  for (int i = 0; i < kStateCount; ++i)
    if (static_cast<int>(kRows[i].state) != i) return false;
  return true;
}
static_assert(RowsInValueOrder(), "one row per state, in value order");
}  // namespace state_rows

// Indexes without a bounds check. A number from a saved record has to pass IsValidState before it
// is cast and used here.
constexpr const StateRow& RowOf(State s) { return state_rows::kRows[static_cast<int>(s)]; }
// Accepts 0 to 72, so -1 and 73 are both refused.
constexpr bool IsValidState(int value) { return value >= 0 && value < kStateCount; }

}  // namespace GF
