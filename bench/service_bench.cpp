// Service facility costs: one completion's retry pass of the toilet block with 50 listed students
// and 20 places held, every station busy (the searches the walks schedule are not run), with its
// heap allocations counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "game/register_components.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/facilities/toilet.hpp"
#include "simulation/students/student.hpp"
#include "simulation/students/student_data.hpp"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The replaced new above takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kListed = 50, kPlaces = 20;

struct Block {
  eng::World world;
  GF::DREquipment row;
  GF::Toilet* toilet = nullptr;
  Block() {
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    GF::RegisterAllComponentTypes();
    auto g = std::make_shared<eng::NavGraph>();
    for (int i = 0; i < 60; ++i) {
      g->AddNode(i + 1, {static_cast<float>(i), 0, 0}, 3);
      if (i) g->AddEdge(i, i + 1);
    }
    world.Service<eng::NavigationService>().SetGraph("Launcher", g);
    eng::Json points = eng::Json::array();
    for (int i = 0; i < 2 + 2 * kPlaces; ++i)
      points.push_back({{"name", "T" + std::to_string(i)}, {"transform", {{"position", {i, 0, 0}}}}});
    eng::Json mp = {{"name", "MapPoint"},
                    {"components", eng::Json::array({{{"type", "MapPoint"}, {"ToiletPos", "ToiletPos"}}})},
                    {"children", eng::Json::array({{{"name", "ToiletPos"}, {"children", points}}})}};
    eng::Template t(std::make_shared<eng::Json>(mp), "bench_points.json");
    eng::Instantiate(t, nullptr, nullptr, true);
    row.ParseDataRow("\t14\tM1weishengjian_nanxiaobianchi\tr\t1\tt#d\t-0.6,0.35,0\t0,90,0\tidle1\t0,0,0\t0,0,0\tidle1\t0\t\t\t\t5#8\t0\t5:5+8:5", {});
    eng::GameObject* house = world.CreateObject("M1weishengjian");
    GF::Building* b = house->AddComponent<GF::Building>();
    eng::GameObject* piece = world.CreateObject("urinal", &house->transform());
    GF::Equipment* e = piece->AddComponent<GF::Equipment>();
    e->Data = &row;
    e->Level = 1;
    e->IsWork = true;  // every station busy
    b->Equipments.emplace_back(e);
    piece->AddComponent<GF::Toilet_Man>();
    toilet = house->AddComponent<GF::Toilet>();
    world.Step(1.0 / 30);
    for (int i = 0; i < kListed; ++i) {
      eng::GameObject* go = world.CreateObject("xueyuannan1_1");
      go->AddComponent<eng::NavAgent>();
      GF::Student* s = go->AddComponent<GF::Student>();
      GF::StudentData d("xueyuannan1_1");
      d.Sex = 1;
      d.curState = static_cast<int>(i < kPlaces ? GF::State::Toilet_QueueUp : GF::State::DoUrinal);
      s->InitData(d);
      s->curState = static_cast<GF::State>(d.curState);
      if (i < kPlaces) b->QueueUpData[static_cast<size_t>(i)].student = s;
      toilet->_queueStudents.emplace_back(s);
    }
  }
};

void BM_FacilityCompletionRetry(benchmark::State& state) {
  Block block;
  long allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    block.toilet->Completed(nullptr);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs_per_completion"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["listed"] = kListed;
}
BENCHMARK(BM_FacilityCompletionRetry)->Unit(benchmark::kMicrosecond);

}  // namespace
