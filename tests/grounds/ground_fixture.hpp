// A practice ground on the student fixture's street and room: one building with a platform and
// computers (or bikes), queue places inside, each piece with a small equipment row, and nav
// spokes to every approach point the grounds use.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tables/dr_equipment.hpp"
#include "framework/hub/facade.hpp"
#include "grounds/common/ground_table.hpp"
#include "grounds/computers/coaches.hpp"
#include "grounds/computers/study_ground.hpp"
#include "grounds/motorcycle/moto.hpp"
#include "grounds/register_grounds.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "../simulation/students/student_fixture.hpp"

namespace GF::groundtest {

// Hears a ground's completion and records what the station and the student read at that moment.
class CompletionSpy : public ComponentEx {
 public:
  Equipment* station = nullptr;
  std::vector<std::pair<bool, State>> heard;  // (station busy, student state)
  std::vector<std::string> ListNotificationInterests() override {
    return {MSG::SubjectOneComplete, MSG::SubjectFourComplete};
  }
  // The values are read while the notification is being delivered, which shows what the sender had
  // already finished. A missing station counts as not busy, and a missing body or a dead student
  // is recorded as State::Npc.
  void HandleNotification(const MVC::INotification& n) override {
    const eng::Ref<Student>* s = n.BodyIf<eng::Ref<Student>>();
    heard.emplace_back(station && station->IsWork, s && s->Get() ? (*s)->curState : State::Npc);
  }
};

// Shared by Grounds and the builders, because the spokes must end where the pieces are placed.
inline constexpr float kComputerZ = 14, kBikeZ = 22;

// Nodes 1 to 5 form the street and carry 1, node 7 and the spokes carry 2, and node 6 between them
// carries 3, which has both bits. A spoke is one node joined to node 7, so a route to a station
// passes through 6 and 7.
inline std::shared_ptr<eng::NavGraph> Grounds() {
  auto g = std::make_shared<eng::NavGraph>();
  int id = 1;
  for (float x : {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f}) g->AddNode(id++, {x, 0, 0}, 1);  // 1..5
  g->AddNode(6, {0, 0, 5}, 3);
  g->AddNode(7, {0, 0, 10}, 2);
  for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}, {6, 7}}) g->AddEdge(a, b);
  // The spokes take ids 8 to 26: four places, nine computer approaches and six bike points.
  // MachineGroundTest adds its own from 100 upwards, so the two ranges must stay apart.
  id = 8;
  auto spoke = [&](eng::Vec3 p) {
    g->AddNode(id, p, 2);
    g->AddEdge(7, id);
    ++id;
  };
  // The same positions as the queue places made by Shell, so a test with more than four places
  // needs more spokes here.
  for (int i = 0; i < 4; ++i) spoke({4.0f + 2 * i, 0, 10});  // places
  for (int i = 0; i < 3; ++i)
    for (const GroundRow* r : {&kGrounds[0], &kGrounds[1], &kGrounds[2]})
      spoke(eng::Vec3{-6.0f * i, 0, kComputerZ} + r->approach);
  for (int i = 0; i < 3; ++i) {
    spoke({6.0f * i, 0.35f, kBikeZ + 3});
    spoke({6.0f * i, 0.35f, kBikeZ + 8});
  }
  return g;
}

class GroundTest : public studenttest::StudentTest {
 protected:
  // The base set-up comes first because it makes the world. The "Launcher" graph is then set to
  // the one with the spokes.
  void SetUp() override {
    StudentTest::SetUp();
    RegisterGroundsComponents();
    world->Service<eng::NavigationService>().SetGraph("Launcher", Grounds());
    platformRow.ParseDataRow("\t3\tT_pingtai\tr\t1\tt#d\t\t\t\t0,0,0\t0,180,0\tidle1#idle2\tkeyijiaolian\t\t\t\t1\t0\t1:5", {});
    computerRow.ParseDataRow(
        "\t4\tT_diannao\tr\t1\tt#d\t-1.2,0.35,0\t0,90,0\tusepc1\t0,0,0\t0,0,0\tidle1#idle2\t0\t\t\t\t1#4#5#8#9\t0\t"
        "1:15+4:15+5:20+8:20+9:15",
        {});
    // A ride without coach buffs is expected to pay 100 and teach 10, the two values in the last
    // column. The moto tests depend on them.
    bikeRow.ParseDataRow(
        "\t28\tT_motuo\tr\t1\tt#d\t0,0.35,3\t0,180,0\tdrivemotuo\t3,0,2\t0,0,0\tidle1#idle2\tM2keerjiaolian\t\t\t\t5#10\t0\t"
        "5:100+10:10",
        {});
  }

  // The building of a ground row with its queue places (the way in and out at the door).
  void Shell(const GroundRow& row, int places) {
    // A row whose points member is null gets no queue places, whatever number is asked for.
    // Otherwise the row's list is cut to the two door points and the places follow from index 2,
    // at x = 4, 6, 8 and so on.
    Client::SceneIndex = row.map - 1;
    MapPoint* mp = MapPoint::Instance;
    if (row.points) {
      MapPoint::Points& list = mp->*row.points;
      list.assign(mp->SubjectOnePos.begin(), mp->SubjectOnePos.begin() + 2);
      for (int i = 0; i < places; ++i) {
        eng::GameObject* q = world->CreateObject("Q" + std::to_string(i));
        q->transform().SetPosition({4.0f + 2 * i, 0, 10});
        list.emplace_back(q);
      }
    }
    ground = world->CreateObject(std::string(row.building));
    building = ground->AddComponent<Building>();
  }

  // A study ground of the row: a platform and computers built at level 1.
  template <class G, class Pc, class Platform>
  G* BuildStudy(const GroundRow& row, int computers, int places) {
    Shell(row, places);
    platform = Piece<Platform>("pingtai", platformRow, {0, 0, 18});
    // Some tests call TearDown and SetUp by hand on the same fixture object, so pointers into an
    // earlier world may still be in this list.
    computer.clear();
    for (int i = 0; i < computers; ++i) computer.push_back(Piece<Pc>("diannao", computerRow, {-6.0f * i, 0, kComputerZ}));
    // Added after the pieces, when building->Equipments already holds the platform and the
    // computers. The step that follows lets the new components start.
    G* g = ground->AddComponent<G>();
    study = g;
    world->Step(1.0 / 30);
    return g;
  }

  // A bike needs its model in ObjCur before the ground's first step. The rider sits on the inner
  // bone, motuocheguge003, so the nesting of the two bones under the model matters. No coach is
  // hired here, and a bike without one takes no riders.
  Moto* BuildMoto(int bikes) {
    Shell(kGrounds[5], 0);
    // Drops pointers left from a world that was torn down by hand.
    bike.clear();
    for (int i = 0; i < bikes; ++i) {
      Moto_Moto* b = Piece<Moto_Moto>("motuo" + std::to_string(i), bikeRow, {6.0f * i, 0, kBikeZ});
      // Its model with the seat bone and the clips of a ride.
      eng::GameObject* model = world->CreateObject("model");
      model->transform().SetParent(&b->transform(), false);
      eng::GameObject* g1 = world->CreateObject("motuocheguge001");
      g1->transform().SetParent(&model->transform(), false);
      world->CreateObject("motuocheguge003")->transform().SetParent(&g1->transform(), false);
      eng::Animation* a = model->AddComponent<eng::Animation>();
      for (const char* c : {"motuoche1", "motuoche2", "motuoche3"}) {
        eng::AnimationClip clip;
        clip.name = c;
        clip.length = 3;
        a->AddClip(clip);
      }
      Eq(b)->ObjCur = model;
      bike.push_back(b);
    }
    Moto* m = ground->AddComponent<Moto>();
    world->Step(1.0 / 30);
    return m;
  }

  // Puts a station into the building in the order the grounds need: the Equipment is filled in and
  // listed first, and T is added last, so T finds a complete Equipment on its own object. The
  // position is set after the parent and is a world position.
  template <class T>
  T* Piece(const std::string& name, const DREquipment& row, eng::Vec3 at) {
    eng::GameObject* go = world->CreateObject(name);
    go->transform().SetParent(&ground->transform(), false);
    go->transform().SetPosition(at);
    Equipment* e = go->AddComponent<Equipment>();
    // Equipment keeps a pointer to the row, so the row must live as long as the piece. That is why
    // the rows are members of the fixture and not locals.
    e->Data = &row;
    e->Level = 1;
    // The GUID is just the name, so pieces told apart by GUID need different names, as the
    // machines m0 and m1 have.
    e->GUID = name;
    e->m_Building = building;
    building->Equipments.emplace_back(e);
    return go->AddComponent<T>();
  }
  Equipment* Eq(eng::Component* c) { return c->GetComponent<Equipment>(); }

  // A staff actor of type S standing on the piece, set up as a hire does.
  template <class S = Staff>
  S* Hire(eng::Component* piece, std::vector<Buff> buffs = {}, const char* name = "jiaolianyi1_1") {
    eng::GameObject* go = world->CreateObject(name);
    go->transform().SetParent(&piece->transform(), false);
    eng::Animation* a = go->AddComponent<eng::Animation>();
    for (const char* c : {"walk", "teach", "idle1", "idle2", "run", "command1"}) {
      eng::AnimationClip clip;
      clip.name = c;
      clip.length = 1;
      clip.loop = true;
      a->AddClip(clip);
    }
    S* s = go->AddComponent<S>();
    StaffData d;
    d.Buffs = std::move(buffs);
    s->InitData(d, {"idle1", "idle2"});
    Eq(piece)->Staff = s;
    return s;
  }

  // The student is made as Npc and gets the work clips before its real state, so no activity
  // starts while a clip is missing.
  Student* Arrive(State go2, float x = -10) {
    Student* s = Make(x, State::Npc);
    for (const char* c : {"usepc1", "drivemotuo"}) {
      eng::AnimationClip clip;
      clip.name = c;
      clip.length = 1;
      clip.loop = true;
      s->_anim->AddClip(clip);
    }
    s->ChangeState(go2);
    return s;
  }
  // Returns false when the time runs out. The Ref turns empty if the student is destroyed while
  // waiting, so the check never reads a dead object.
  bool WaitState(Student* s, State st, double seconds = 30, double dt = 1.0 / 30.0) {
    eng::Ref<Student> r(s);
    return RunUntil([&] { return r && r->curState == st; }, seconds, dt);
  }
  // Gives the index into QueueUpData, counted from 0 and without the two door points, or -1 for a
  // student holding no place.
  int HolderOfPlace(Student* s) const {
    for (size_t i = 0; i < building->QueueUpData.size(); ++i)
      if (building->QueueUpData[i].student.Get() == s) return static_cast<int>(i);
    return -1;
  }

  DREquipment platformRow, computerRow, bikeRow;
  eng::GameObject* ground = nullptr;
  Building* building = nullptr;
  StudyGround* study = nullptr;
  StudyPlatform* platform = nullptr;
  std::vector<StudyComputer*> computer;
  std::vector<Moto_Moto*> bike;
};

}  // namespace GF::groundtest
