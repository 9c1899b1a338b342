// Navigation costs: A* across a 2,000-node waypoint graph, and 500 agents walking for one frame
// (target: under 0.5 ms per frame in a Release build).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/navigation.hpp"

namespace {

constexpr int kColumns = 40, kRows = 50;  // 2,000 nodes, 10 units apart
constexpr float kSpacing = 10;

int NodeId(int c, int r) { return r * kColumns + c; }

// A street grid with a diagonal short cut in every fourth block.
std::shared_ptr<eng::NavGraph> CampusGrid() {
  auto g = std::make_shared<eng::NavGraph>();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) g->AddNode(NodeId(c, r), {c * kSpacing, 0, r * kSpacing}, 1);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      if (c + 1 < kColumns) g->AddEdge(NodeId(c, r), NodeId(c + 1, r));
      if (r + 1 < kRows) g->AddEdge(NodeId(c, r), NodeId(c, r + 1));
      if (c + 1 < kColumns && r + 1 < kRows && (c + r) % 4 == 0) g->AddEdge(NodeId(c, r), NodeId(c + 1, r + 1));
    }
  return g;
}

void BM_AStarAcrossTheGraph(benchmark::State& state) {
  auto g = CampusGrid();
  for (auto _ : state) {
    auto path = g->FindPath(NodeId(0, 0), NodeId(kColumns - 1, kRows - 1), 1);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["nodes"] = static_cast<double>(g->NodeCount());
}
BENCHMARK(BM_AStarAcrossTheGraph)->Unit(benchmark::kMicrosecond);

void BM_AStarBetweenPoints(benchmark::State& state) {
  auto g = CampusGrid();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0, (kColumns - 1) * kSpacing), z(0, (kRows - 1) * kSpacing);
  std::vector<std::pair<eng::Vec3, eng::Vec3>> trips;
  for (int i = 0; i < 64; ++i) trips.push_back({{x(rng), 0, z(rng)}, {x(rng), 0, z(rng)}});
  size_t i = 0;
  for (auto _ : state) {
    const auto& [from, to] = trips[i++ % trips.size()];
    auto path = g->FindPath(from, to, 1);
    benchmark::DoNotOptimize(path.corners.data());
  }
}
BENCHMARK(BM_AStarBetweenPoints)->Unit(benchmark::kMicrosecond);

// 500 students under a scene node, each at local scale 0.01 and on a long walk across the grid
// (at least 640 units; 1,500 frames walk 375), so none arrives while the frames are timed. Their
// searches are done before the timing starts.
void BM_500AgentsWalkOneFrame(benchmark::State& state) {
  eng::World world;
  world.Service<eng::NavigationService>().SetGraph("Launcher", CampusGrid());
  eng::GameObject* node = world.CreateObject("StudentNode");
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> nearby(0, 60), farZ(430, 490);
  std::uniform_int_distribution<int> street(33, 39);
  std::vector<eng::NavAgent*> agents;
  for (int i = 0; i < 500; ++i) {
    eng::GameObject* s = world.CreateObject("Student", &node->transform());
    s->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    s->transform().SetPosition({nearby(rng), 0, nearby(rng)});
    auto* agent = s->AddComponent<eng::NavAgent>();
    agent->speed = 7.5f;
    agent->SetDestination({street(rng) * kSpacing, 0, farZ(rng)});  // a point along a street
    agents.push_back(agent);
  }
  world.RunFrames(2);
  for (auto _ : state) world.Step(1.0 / 30.0);
  int walking = 0;
  for (auto* a : agents) walking += a->HasPath() && !a->ReachedDestination();
  state.counters["walking"] = walking;
}
BENCHMARK(BM_500AgentsWalkOneFrame)->Unit(benchmark::kMillisecond)->Iterations(1500);

}  // namespace
