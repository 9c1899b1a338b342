// Student costs: one frame of a school of 78 people (70 enrolled, 8 passers-by) walking, pausing
// and choosing on a graph of 300 nodes, beside the same people as bare agents; and one
// next-activity choice on a fully built map 3, with its heap allocations counted (should be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "game/register_components.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/next_to_do.hpp"
#include "simulation/students/student.hpp"
#include "simulation/students/student_data.hpp"

#include "allocation_counter.hpp"

namespace {

constexpr int kColumns = 20, kRows = 15;  // 300 nodes, 10 units apart
constexpr float kSpacing = 10;
constexpr int kEnrolled = 70, kPassersBy = 8;

// Numbers the grid row by row: column 3 of row 2 is 2 * 20 + 3 = 43, and the ids run from 0 to 299
// without gaps.
int NodeId(int c, int r) { return r * kColumns + c; }

// Adds all the nodes first, so both ends of an edge exist when it is added. Each node is joined
// only to its right and next-row neighbours, which names every neighbouring pair once: 19 * 15 +
// 20 * 14 = 565 edges.
std::shared_ptr<eng::NavGraph> Campus() {
  auto g = std::make_shared<eng::NavGraph>();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) g->AddNode(NodeId(c, r), {c * kSpacing, 0, r * kSpacing}, 1);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // Without this bound the last column would be joined to the first node of the next row,
      // since NodeId(20, 0) equals NodeId(0, 1).
      if (c + 1 < kColumns) g->AddEdge(NodeId(c, r), NodeId(c + 1, r));
      if (r + 1 < kRows) g->AddEdge(NodeId(c, r), NodeId(c, r + 1));
    }
  return g;
}

// Builds the template node of one group, with a child per grid cell named by a running number.
// Cell {3, 11} of "AIPos" becomes "AIPos2" at (30, 0, 110), right on a graph node.
eng::Json Points(const char* name, std::vector<std::pair<int, int>> cells) {
  eng::Json children = eng::Json::array();
  int i = 0;
  for (auto [c, r] : cells)
    children.push_back({{"name", std::string(name) + std::to_string(i++)},
                        {"transform", {{"position", {c * kSpacing, 0, r * kSpacing}}}}});
  return {{"name", name}, {"children", children}};
}

// A campus of idle points, street points and street ends, the manager at capacity (so passers-by
// wander on), and nav agents on a 300-node grid.
struct School {
  eng::World world;
  // Borrowed pointers to transforms of objects in `world`; they are usable only while the world
  // keeps those objects.
  std::vector<eng::Transform*> people;
  explicit School(bool students) {
    // Settings live in memory, so the benchmark neither reads nor changes a player's stored
    // values. They are installed before any game component is created.
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    GF::RegisterAllComponentTypes();
    // A fixed seed makes the random choices start from the same state for each school that is
    // built.
    eng::Random::SetSeed(3);
    world.Service<eng::NavigationService>().SetGraph("Launcher", Campus());
    eng::Json mp = {
        {"name", "MapPoint"},
        {"components",
         eng::Json::array(
             {{{"type", "MapPoint"}, {"AIPos", "AIPos"}, {"NpcPos", "NpcPos"}, {"EnterPos", "EnterPos"}}})},
        {"children", eng::Json::array({Points("AIPos", {{3, 3}, {16, 3}, {3, 11}, {16, 11}, {10, 7}, {7, 5}}),
                                       Points("NpcPos", {{0, 14}, {19, 14}, {10, 14}, {5, 14}}),
                                       Points("EnterPos", {{0, 0}, {19, 0}})})}};
    eng::Template t(std::make_shared<eng::Json>(mp), "bench_points.json");
    eng::Instantiate(t, nullptr, nullptr, true);
    GF::GameManager* gm = world.CreateObject("GameManager")->AddComponent<GF::GameManager>();
    gm->SetMaxStudentCount(0);
    eng::GameObject* node = world.CreateObject("StudentNode");
    for (int i = 0; i < kEnrolled + kPassersBy; ++i) {
      eng::GameObject* s = world.CreateObject("xueyuannan1_1", &node->transform());
      s->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
      // People start on graph nodes, 20 to a row: person 25 stands at column 5 of row 1, which is
      // (50, 0, 10). All 78 fit in the first four rows.
      s->transform().SetPosition({(i % kColumns) * kSpacing, 0, (i / kColumns) * kSpacing});
      auto* agent = s->AddComponent<eng::NavAgent>();
      agent->speed = 7.5f;
      people.push_back(&s->transform());
      if (!students) {
        // The multipliers spread the destinations over the grid: person 25 goes to column 175 % 20
        // = 15 and row 75 % 15 = 0, which is (150, 0, 0).
        agent->SetDestination({((i * 7) % kColumns) * kSpacing, 0, ((i * 3) % kRows) * kSpacing});
        continue;
      }
      GF::Student* st = s->AddComponent<GF::Student>();
      GF::StudentData d("xueyuannan1_1");
      // Indices 0 to 69 are the enrolled students and 70 to 77 the passers-by. The data goes in
      // before NextToDo, which is asked of the enrolled only.
      d.curState = static_cast<int>(i < kEnrolled ? GF::State::Go2Idle : GF::State::Npc);
      st->InitData(d);
      if (i < kEnrolled) st->NextToDo();
    }
    // Runs the first frames here, outside the timed loops, so that one-time start work doesn't
    // count towards the cost of a frame.
    world.RunFrames(60);
  }
};

void BM_StudentsFrame(benchmark::State& state) {
  School school(true);
  for (auto _ : state) school.world.Step(1.0 / 30.0);
  state.counters["people"] = kEnrolled + kPassersBy;
}
BENCHMARK(BM_StudentsFrame)->Unit(benchmark::kMicrosecond);

// The same people as agents only, each on one long walk (restarted when it ends).
void BM_BareAgentsFrame(benchmark::State& state) {
  School school(false);
  int frame = 0, round = 0;
  for (auto _ : state) {
    school.world.Step(1.0 / 30.0);
    // 300 steps of 1/30 s are 10 simulated seconds, or at most 75 units of walking at speed 7.5.
    // Handing out the new destinations is kept out of the measured time.
    if (++frame % 300 == 0) {
      state.PauseTiming();
      ++round;
      for (size_t i = 0; i < school.people.size(); ++i) {
        // The round shifts everyone's destination: in round 1 person 2 gets k = 14 + 5 = 19, so
        // column 19 and row 57 % 15 = 12, and in round 2 k = 24, so column 4 and row 12.
        int k = static_cast<int>(i) * 7 + round * 5;
        school.people[i]->gameObject().GetComponent<eng::NavAgent>()->SetDestination(
            {(k % kColumns) * kSpacing, 0, ((k * 3) % kRows) * kSpacing});
      }
      state.ResumeTiming();
    }
  }
  state.counters["people"] = kEnrolled + kPassersBy;
}
BENCHMARK(BM_BareAgentsFrame)->Unit(benchmark::kMicrosecond);

// Times ChooseNext together with the LevelsOf call that feeds it. The buildings, the student's
// data and the seeded random source are set up once, before the loop.
void BM_NextToDo(benchmark::State& state) {
  eng::World world;
  std::vector<eng::Ref<GF::Building>> buildings;
  // The shipped map 3 lists the classroom before the grounds; decoys stand among them.
  for (const char* name :
       {"M3baomingchu", "M3lilunkejiaoshi", "M3canting", "M3weishengjian", "M3yalujichangdi", "M3wajuejichangdi",
        "M3zhatuchechangdi", "M3zhuangzaijichangdi", "M3shicaochangdi", "M3gongjugui", "M3tingchechang"}) {
    GF::Building* b = world.CreateObject(name)->AddComponent<GF::Building>();
    b->Level = 1;
    buildings.emplace_back(b);
  }
  GF::StudentData d;
  d.hasLilun = true;
  d.SubjectOneSpeed = 40;
  d.SubjectThreeSpeed = 300;
  d.Repletion = 37;
  eng::RandomSource random(5);
  GF::State last = GF::State::Go2Idle;
  // Map indices count from 0, so 2 is map 3; the same index is passed to ChooseNext below.
  const GF::Chain& chain = GF::ChainOf(2);
  // Read after all the set-up, so allocations made for the world and its buildings are not charged
  // to the choices.
  const long before = g_allocations.load();
  for (auto _ : state) {
    // Each result is passed in as the previous state of the next call, so the loop follows a
    // sequence of activities instead of repeating one starting case.
    last = GF::ChooseNext(2, false, d, last, GF::LevelsOf(chain, buildings), random);
    benchmark::DoNotOptimize(last);
  }
  // An average, so a rare allocation still shows: 5 allocations in 1000 choices would give 0.005,
  // not 0.
  state.counters["allocs_per_choice"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NextToDo)->Unit(benchmark::kNanosecond);

}  // namespace
