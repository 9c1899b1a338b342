// Practice-ground costs: one frame of the study grounds and the motorcycle ground under way (12
// busy computers, 2 pacing coaches, 5 riding bikes), with its heap allocations counted; and one
// completion on a study ground whose list holds 300 entries, a third of them gone, 60 queued.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/startup/client.hpp"
#include "game/register_components.hpp"
#include "grounds/computers/coaches.hpp"
#include "grounds/computers/study_ground.hpp"
#include "grounds/motorcycle/moto.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"

#include "allocation_counter.hpp"

namespace {

using namespace GF;

// Everything hangs on one hub node, so every walk is two straight segments.
struct Yard {
  eng::World world;
  std::shared_ptr<eng::NavGraph> graph = std::make_shared<eng::NavGraph>();
  // Node 1 is the hub, so spokes are numbered from 2.
  int nextNode = 2;
  // Pieces keep pointers to these rows, so a Yard has to stay where it was built.
  DREquipment platformRow, computerRow, bikeRow;
  eng::GameObject* node = nullptr;

  Yard() {
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    RegisterAllComponentTypes();
    eng::Random::SetSeed(7);
    Client::SceneIndex = 0;
    graph->AddNode(1, {0, 0, 0}, 3);
    platformRow.ParseDataRow("\t3\tB_pingtai\tr\t1\tt#d\t\t\t\t0,0,0\t0,180,0\tidle1#idle2\tkeyijiaolian\t\t\t\t1\t0\t1:5", {});
    computerRow.ParseDataRow(
        "\t4\tB_diannao\tr\t1\tt#d\t-1.2,0.35,0\t0,90,0\tusepc1\t0,0,0\t0,0,0\tidle1#idle2\t0\t\t\t\t1#5#8\t0\t"
        "1:15+4:15+5:20+8:100000",
        {});
    bikeRow.ParseDataRow(
        "\t28\tB_motuo\tr\t1\tt#d\t0,0.35,3\t0,180,0\tdrivemotuo\t3,0,2\t0,0,0\tidle1#idle2\tM2keerjiaolian\t\t\t\t5#10\t0\t"
        "5:100+10:10",
        {});
    eng::GameObject* mp = world.CreateObject("MapPoint");
    MapPoint* points = mp->AddComponent<MapPoint>();
    node = world.CreateObject("StudentNode");
    points->StudentNode = node;
    world.CreateObject("GameManager")->AddComponent<GameManager>();
  }
  // Adds a node and joins it to the hub under the same number, then moves on to the next. Callers
  // add their spokes before they hand the graph to the navigation service.
  void Spoke(eng::Vec3 p) {
    graph->AddNode(nextNode, p, 2);
    graph->AddEdge(1, nextNode++);
  }
  template <class T>
  T* Piece(eng::GameObject* ground, Building* b, const DREquipment& row, eng::Vec3 at) {
    // The order matters: the equipment gets its row, level and building and is listed with the
    // building before the role component T is added, so T finds a finished piece. The row is kept
    // by address and must outlive the piece.
    eng::GameObject* go = world.CreateObject(row.Name(), &ground->transform());
    go->transform().SetPosition(at);
    Equipment* e = go->AddComponent<Equipment>();
    e->Data = &row;
    e->Level = 1;
    e->m_Building = b;
    b->Equipments.emplace_back(e);
    return go->AddComponent<T>();
  }
  template <class S>
  S* Hire(eng::Component* piece) {
    // The coach is a child of the piece and is entered as Staff on its Equipment. The piece must
    // therefore already have that component, as those made by Piece do.
    eng::GameObject* go = world.CreateObject("coach", &piece->transform());
    S* s = go->AddComponent<S>();
    s->InitData(StaffData{}, {"idle1", "idle2"});
    piece->GetComponent<Equipment>()->Staff = s;
    return s;
  }
  // Makes a student that is already in the given state, with no walk or earlier step needed to get
  // there. The state goes both into the data passed to InitData and into curState afterwards, so
  // the two agree whatever InitData does with it.
  Student* Person(State state) {
    eng::GameObject* go = world.CreateObject("xueyuannan1_1", &node->transform());
    go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    go->AddComponent<eng::NavAgent>()->speed = 7.5f;
    world.CreateObject("yingzi", &go->transform());
    Student* s = go->AddComponent<Student>();
    StudentData d("xueyuannan1_1");
    d.curState = static_cast<int>(state);
    s->InitData(d);
    s->curState = state;
    s->_ai->graphMask = Student::kMaskFacility;
    return s;
  }
  // The platform and its coach stand 4 units behind the row of computers, which runs from x = 0 in
  // steps of -6. The ground component is added last, once its pieces are listed with the building.
  template <class G, class Pc, class P>
  G* Study(const char* name, float z, int computers) {
    eng::GameObject* go = world.CreateObject(name);
    Building* b = go->AddComponent<Building>();
    Hire<Coach4One>(Piece<P>(go, b, platformRow, {0, 0, z + 4}));
    for (int i = 0; i < computers; ++i) {
      const eng::Vec3 at{-6.0f * static_cast<float>(i), 0, z};
      Piece<Pc>(go, b, computerRow, at);
      // A spoke is added for the approach point of each row in kGrounds, not just for this
      // ground's own, so the helper serves both study grounds unchanged.
      for (const GroundRow& r : kGrounds) Spoke(at + r.approach);
    }
    return go->AddComponent<G>();
  }
};

struct Busy : Yard {
  Moto* moto = nullptr;
  StudyGround* one = nullptr;
  StudyGround* four = nullptr;
  Busy() {
    one = Study<SubjectOne, SubjectOne_Computer, SubjectOne_Platform>("M1kemu1", 10, 6);
    four = Study<SubjectFour, SubjectFour_Computer, SubjectFour_Platform>("M1kemu4", 20, 6);
    eng::GameObject* ground = world.CreateObject("M2kemu2");
    Building* b = ground->AddComponent<Building>();
    for (int i = 0; i < 5; ++i) {
      // Bikes stand 6 apart, from x = 0 to 24, on the far side of the hub from the computers.
      const eng::Vec3 at{6.0f * static_cast<float>(i), 0, -10};
      Moto_Moto* bike = Piece<Moto_Moto>(ground, b, bikeRow, at);
      // The model is a nested chain, level1 holding motuocheguge001 holding motuocheguge003, and
      // is entered as the piece's current object before the ground runs.
      eng::GameObject* model = world.CreateObject("level1", &bike->transform());
      eng::GameObject* g1 = world.CreateObject("motuocheguge001", &model->transform());
      world.CreateObject("motuocheguge003", &g1->transform());
      bike->GetComponent<Equipment>()->ObjCur = model;
      Hire<Staff_Moto>(bike);
      // The first spoke is at the seat offset given in the bike's row, 0, 0.35, 3; the second lies
      // 5 units further along z.
      Spoke(at + eng::Vec3{0, 0.35f, 3});
      Spoke(at + eng::Vec3{0, 0.35f, 8});
    }
    moto = ground->AddComponent<Moto>();
    // The graph is complete by now. Two frames then let the components start before students are
    // sent in.
    world.Service<eng::NavigationService>().SetGraph("Launcher", graph);
    world.RunFrames(2);
    // Six students per ground, one for each of its six computers.
    for (int i = 0; i < 6; ++i) {
      one->Do(*Person(State::Go2SubjectOne));
      four->Do(*Person(State::Go2SubjectFour));
    }
    Ride();
    // Gives students and riders time to get from the hub to their places, so that timing begins
    // with the grounds already under way.
    world.RunFrames(120);
  }
  std::vector<eng::Ref<Student>> riders;
  // Riders that finished leave; each free bike takes a new one.
  void Ride() {
    for (eng::Ref<Student>& r : riders)
      if (Student* s = r.Get(); s && s->curState != State::DoMoto) eng::GameObject::Destroy(&s->gameObject());
    // Drops references that are empty as well as those to students just marked above, which can
    // still be reached until their destruction is carried out.
    std::erase_if(riders, [](const eng::Ref<Student>& r) { return !r || r->IsDestroying(); });
    for (const eng::Ref<Moto_Moto>& bike : moto->moto)
      if (bike && bike->Ready()) {
        Student* s = Person(State::Go2Moto);
        riders.emplace_back(s);
        // The ground is given the student alone, so this loop settles how many riders come, not
        // which bike each one takes.
        moto->DoMoto(*s);
      }
  }
};

void BM_StudyGroundsFrame(benchmark::State& state) {
  Busy yard;
  long allocs = 0, frames = 0, allocating = 0;
  for (auto _ : state) {
    // The count is read just before and just after the step, which leaves out the allocations of
    // Ride below.
    const long before = g_allocations.load();
    yard.world.Step(1.0 / 30.0);
    const long n = g_allocations.load() - before;
    allocs += n;
    // Adds one for a frame with any allocation. Frames with 0, 12 and 4 allocations give allocs 16
    // and allocating 2, so a few costly frames can be told from a steady trickle.
    allocating += n > 0;
    ++frames;
    // New riders replace finished ones every 60 frames; without them the motorcycle ground would
    // run empty and later frames would be cheaper. The timer is paused for the exchange.
    if (frames % 60 == 0) {
      state.PauseTiming();
      yard.Ride();
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  // Frames that allocate at all: a step change (a walk, a clip, a seat, a ride's end) does.
  state.counters["allocating_frames"] = static_cast<double>(allocating) / static_cast<double>(frames);
}
BENCHMARK(BM_StudyGroundsFrame)->Unit(benchmark::kMicrosecond);

void BM_QueueRetry(benchmark::State& state) {
  Yard yard;
  MapPoint* mp = MapPoint::Instance;
  // Replaces the waiting places with 62 of the benchmark's own. The first two get no graph node;
  // the other sixty do, one for each queued student made below.
  mp->SubjectOnePos.clear();
  for (int i = 0; i < 62; ++i) {
    eng::GameObject* q = yard.world.CreateObject("Q" + std::to_string(i));
    q->transform().SetPosition({static_cast<float>(i), 0, 30});
    mp->SubjectOnePos.emplace_back(q);
    if (i >= 2) yard.Spoke(q->transform().Position());
  }
  StudyGround* g = yard.Study<SubjectOne, SubjectOne_Computer, SubjectOne_Platform>("M1kemu1", 10, 1);
  yard.world.Service<eng::NavigationService>().SetGraph("Launcher", yard.graph);
  yard.world.RunFrames(2);
  // Fills the ground's single computer before the crowd is listed.
  g->Do(*yard.Person(State::Go2SubjectOne));  // takes the computer
  std::vector<eng::Ref<Student>> listed;
  std::vector<eng::GameObject*> doomed;
  for (int i = 0; i < 299; ++i) {
    // Multiples of 5 are queued: 0, 5 and so on up to 295, sixty in all. The others are on their
    // way to idle, so the retry has to pass over them.
    Student* s = yard.Person(i % 5 == 0 && i / 5 < 60 ? State::SubjectOne_QueueUp : State::Go2Idle);
    // Every third student, 99 in all, is to be destroyed. Twenty of them are queued ones, such as
    // 5 and 20, so forty queued students stay alive.
    if (i % 3 == 2) doomed.push_back(&s->gameObject());
    listed.emplace_back(s);
  }
  for (eng::GameObject* o : doomed) eng::GameObject::Destroy(o);
  // The frame carries out the destruction, leaving dead references in the list for the completion
  // to meet.
  yard.world.RunFrames(1);
  // Whoever the ground has already listed goes in front, so the order matches that of arrival.
  listed.insert(listed.begin(), g->_queueStudents.begin(), g->_queueStudents.end());
  for (auto _ : state) {
    state.PauseTiming();
    // A completion may change the list, so it works on a fresh copy each time, dead entries
    // included. The copying is done with the timer paused.
    g->_queueStudents = listed;
    state.ResumeTiming();
    g->Completed(nullptr);
  }
  state.counters["listed"] = static_cast<double>(listed.size());
}
BENCHMARK(BM_QueueRetry)->Unit(benchmark::kMicrosecond);

}  // namespace
