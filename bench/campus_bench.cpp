// Cost of one service value: a piece's linked property plus the buff chain over its building's
// 12 pieces, 4 of them staffed with 3 buffs each. Counts heap allocations per value (should be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/campus_tables.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/staff/staff.hpp"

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

void BM_ServiceValue(benchmark::State& state) {
  GF::DataTableManager& tables = GF::DataTableManager::Instance();
  tables.SetContentRoot(GAME_CONTENT_DIR);
  tables.LoadFromFile("Equipment");
  const GF::DREquipment* table = GF::FindRowByName<GF::DREquipment>("M1canting_canzhuo");
  const GF::DREquipment* counter = GF::FindRowByName<GF::DREquipment>("M1canting_guitai");
  if (!table || !counter) {
    state.SkipWithError("canteen rows missing");
    return;
  }
  eng::World world;
  eng::GameObject* canteen = world.CreateObject("M1canting");
  GF::Building* b = canteen->AddComponent<GF::Building>();
  std::vector<GF::Equipment*> pieces;
  for (int i = 0; i < 12; ++i) {
    eng::GameObject* go = world.CreateObject(i == 0 ? "M1canting_guitai" : "M1canting_canzhuo", &canteen->transform());
    GF::Equipment* e = go->AddComponent<GF::Equipment>();
    e->Data = i == 0 ? counter : table;
    e->Level = 2;
    e->m_Building = b;
    b->Equipments.emplace_back(e);
    pieces.push_back(e);
    if (i % 3 == 0) {
      GF::Staff* s = world.CreateObject("chushi_1", &go->transform())->AddComponent<GF::Staff>();
      s->SD.Buffs = {{15, 5, ""}, {16, 4, ""}, {17, 3, ""}};
      e->Staff = s;
    }
  }
  for (int i = 1; i < 12; ++i) pieces[0]->SetLinkData(*pieces[static_cast<size_t>(i)]);
  const long before = g_allocations.load();
  float sink = 0;
  for (auto _ : state) {
    sink += GF::ServiceValue(*pieces[0], 8, 15, false);
    benchmark::DoNotOptimize(sink);
  }
  state.counters["allocs_per_value"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServiceValue);

}  // namespace
