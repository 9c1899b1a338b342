// A small office on the student fixture's street and room: one building with desks (stations),
// chairs of two seats (waiting seats) and queue places inside, each piece with its own equipment
// row, and a stub facility on the kit that serves like a registration desk.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tables/dr_equipment.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/facilities/facility.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/students/way_in_registry.hpp"
#include "../students/student_fixture.hpp"

namespace GF::facilitytest {

// The desk row supplies the numbers: property 5 is the fee, raised by buff 19, and property 8 the
// seconds of service, cut by buff 18. The walk target of a desk comes from its row, so
// stationApproach stays empty, while a seat is approached 2 units lower in z, from 11 to 9.
// stepCount is the length of the steps list and changes with it.
inline constexpr FacilityDescription kStub = {
    .facility = "Stub",
    .stationType = "StubDesk",
    .seatType = "StubChair",
    .buildings = {"Stub", "", ""},
    .stationSuffix = "_desk",
    .seatSuffix = "_chair",
    .points = &MapPoint::RegistrationPos,
    .pointsName = "RegistrationPos",
    .family = Family::Registration,
    .wayIn = State::Go2Registr,
    .queueState = State::Registr_QueueUp,
    .seatState = State::Registr_Chair,
    .serviceState = State::DoRegistr,
    .wayOut = State::RegistrComplete,
    .queueFacingY = {180, 90, 180},
    .seatApproach = {eng::Vec3{0, 0, -2}, eng::Vec3{0, 0, -2}, eng::Vec3{0, 0, -2}},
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

// With needStaff left false a desk serves without anyone hired; set to true, it makes
// StationCondition refuse a desk whose GetStaff is empty.
class StubFacility : public Facility {
 public:
  StubFacility() : Facility(kStub) {}
  bool needStaff = false;
  bool StationCondition(const FacilityStation& st) const override { return !needStaff || st.GetStaff(); }
  // The student travels as a Ref inside the any, so a receiver has to cast to exactly that type.
  void OnSeated(Student& s, FacilitySeat&) override { SendNotification(MSG::ReCheck, std::any(eng::Ref<Student>(&s))); }
};
class StubDesk : public FacilityStation {};
class StubChair : public FacilitySeat {};

// Room: door (0,0,5); queue places along z 10 from x 4; desks at z 14 (target z 15); chairs at
// z 11 from x -4 (walk target z 9).
inline std::shared_ptr<eng::NavGraph> Office() {
  // Places, desks and seats are spokes of node 7, so a walk between two of them passes (0, 0, 10).
  // The door has mask 3, the street's bit 1 and the room's bit 2 together, and so belongs to both.
  auto g = std::make_shared<eng::NavGraph>();
  int id = 1;
  for (float x : {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f}) g->AddNode(id++, {x, 0, 0}, 1);  // 1..5
  g->AddNode(6, {0, 0, 5}, 3);
  g->AddNode(7, {0, 0, 10}, 2);
  for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}, {6, 7}}) g->AddEdge(a, b);
  id = 8;
  auto spoke = [&](eng::Vec3 p) {
    g->AddNode(id, p, 2);
    g->AddEdge(7, id);
    ++id;
  };
  for (int i = 0; i < 4; ++i) spoke({4.0f + 2 * i, 0, 10});                       // places
  // Nodes exist for four places, three desks and three chairs; a larger Build would put pieces
  // where the graph has no node for them.
  for (int i = 0; i < 3; ++i) spoke({-6.0f * i, 0, 15}), spoke({-6.0f * i, 0, 14});  // desks
  // For i = 0 the seats lie at x -4.6 and -3.4, z 11.5: the chair at (-4, 0, 11) plus the row's
  // offsets of 0.6 to either side and 0.5 along z.
  for (int i = 0; i < 3; ++i) spoke({-4.0f - 4 * i, 0, 9}), spoke({-4.6f - 4 * i, 0, 11.5f}),
                              spoke({-3.4f - 4 * i, 0, 11.5f});                    // chairs
  return g;
}

class FacilityTest : public studenttest::StudentTest {
 protected:
  // Some tests call TearDown and SetUp again within one body, on the same fixture object, so
  // without clearing the lists desk[0] would still point into the previous world.
  void SetUp() override {
    StudentTest::SetUp();
    desk.clear();
    chair.clear();
    world->Service<eng::NavigationService>().SetGraph("Launcher", Office());
    deskRow.ParseDataRow("\t1\tStub_desk\tr\t1\tt#d\t0,0,1\t0,180,0\tidle1\t0,0,-1\t0,0,0\tidle1\tqiantai\t\t\t\t5#8\t0\t5:100+8:10", {});
    chairRow.ParseDataRow("\t2\tStub_chair\tr\t1\tt#d\t-0.6,0,0.5#0.6,0,0.5\t0,180,0\tsitidle1\t0,0,0\t0,0,0\tidle1\t0\t\t\t\t5\t0\t5:0", {});
  }

  // The office with its desks, chairs of two seats and places; pieces built at level 1.
  void Build(int desks, int chairs, int places) {
    MapPoint* mp = MapPoint::Instance;
    // The first two entries are not queue places, so the place at index 2 is the one QueueUpData
    // counts as 0.
    mp->RegistrationPos.resize(2);
    for (int i = 0; i < places; ++i) {
      eng::GameObject* q = world->CreateObject("Q" + std::to_string(i));
      q->transform().SetPosition({4.0f + 2 * i, 0, 10});
      mp->RegistrationPos.emplace_back(q);
    }
    office = world->CreateObject("Stub");
    building = office->AddComponent<Building>();
    for (int i = 0; i < desks; ++i) desk.push_back(Piece<StubDesk>("Stub_desk", deskRow, {-6.0f * i, 0, 14}));
    for (int i = 0; i < chairs; ++i) chair.push_back(Piece<StubChair>("Stub_chair", chairRow, {-4.0f - 4 * i, 0, 11}));
    facility = office->AddComponent<StubFacility>();
    world->Step(1.0 / 30);
  }
  template <class T>
  T* Piece(const std::string& name, const DREquipment& row, eng::Vec3 at) {
    eng::GameObject* go = world->CreateObject(name);
    go->transform().SetParent(&office->transform(), false);
    go->transform().SetPosition(at);
    Equipment* e = go->AddComponent<Equipment>();
    // The piece holds the row's address, which is why the rows are fixture members and not locals
    // of Build.
    e->Data = &row;
    e->Level = 1;
    e->m_Building = building;
    building->Equipments.emplace_back(e);
    return go->AddComponent<T>();
  }
  Equipment* Eq(eng::Component* c) { return c->GetComponent<Equipment>(); }
  // A receptionist on the piece with the given buffs.
  Staff* Hire(eng::Component* piece, std::vector<Buff> buffs = {}) {
    // Hiring only sets the pointer and sends no notice, so a test that hires while students
    // already wait must send BuildEquipment to have them retried.
    eng::GameObject* go = world->CreateObject("qiantai_0");
    Receptionist* r = go->AddComponent<Receptionist>();
    r->SD.Buffs = std::move(buffs);
    Eq(piece)->Staff = r;
    return r;
  }
  // A student sent in from the street at x.
  Student* Arrive(float x = -10) {
    Student* s = Make(x, State::Npc);
    s->ChangeState(State::Go2Registr);
    return s;
  }
  bool WaitState(Student* s, State st, double seconds = 20) {
    // The Ref turns empty if the student is destroyed during the run, so the wait then fails at
    // its time limit instead of reading a removed object.
    eng::Ref<Student> r(s);
    return RunUntil([&] { return r && r->curState == st; }, seconds);
  }
  // A place counts as held from the moment it is given, even while its student is still walking
  // there in Go2Registr; -1 means no place.
  int HolderOfPlace(Student* s) const {
    for (size_t i = 0; i < building->QueueUpData.size(); ++i)
      if (building->QueueUpData[i].student.Get() == s) return static_cast<int>(i);
    return -1;
  }

  DREquipment deskRow, chairRow;
  eng::GameObject* office = nullptr;
  Building* building = nullptr;
  StubFacility* facility = nullptr;
  std::vector<StubDesk*> desk;
  std::vector<StubChair*> chair;
};

}  // namespace GF::facilitytest
