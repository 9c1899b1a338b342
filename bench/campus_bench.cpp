// Cost of one service value: a piece's linked property plus the buff chain over its building's
// 12 pieces, 4 of them staffed with 3 buffs each. Counts heap allocations per value (should be 0).
// Start of each shipped map with everything bought and hired (scene file read, campus set up,
// staff placed), and the frame cost of map 3 standing idle, fully staffed, above an empty world.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/data_row_registry.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/material_library.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/register_components.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/campus_tables.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/staff/staff_data.hpp"
#include "simulation/state/game_manager.hpp"

#include "allocation_counter.hpp"
#include "campus_content.hpp"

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

constexpr double kFrame = 1.0 / 30;
const char* const kMaps[] = {"Map1", "Map2", "Map3"};

// The campus tables, the package's bundles and materials, every component type; once.
void PrepareCampusContent() {
  static bool done = false;
  if (done) return;
  done = true;
  LoadCampusContent();
  GF::DicName& names = GF::DataManager::Instance().dicName;
  names.FirstName = {"王", "李", "张", "刘"};
  names.MaleName = {"伟", "强", "军", "磊", "洋", "勇"};
  names.FamaleName = {"芳", "丽", "静", "敏", "燕", "娟"};
  eng::Random::SetSeed(11);
}

// Loads a map scene into the world and runs the frame that completes the load.
eng::GameObject* LoadMap(eng::World& world, const std::string& name) {
  world.Scenes().LoadAdditive(name);
  world.Step(kFrame);
  return GF::Map::Instance ? &GF::Map::Instance->gameObject() : nullptr;
}

void UnloadMap(eng::World& world, const std::string& name) {
  world.Scenes().Unload(name);
  world.Step(kFrame);
}

// Stores every map bought to its top levels and hired, as the windows would: buildings bought,
// pieces levelled one level at a time, a rolled candidate hired for every staffed piece.
void StoreEverythingBought(eng::World& world) {
  for (const char* name : kMaps) {
    LoadMap(world, name);
    GF::Map* map = GF::Map::Instance;
    if (!map || !GF::GameManager::Instance) continue;
    GF::GameManager::Instance->SetMoney(1e9f);
    for (const auto& ref : map->Buildings)
      if (GF::Building* b = ref.Get()) b->Unlock();
    for (const auto& ref : map->Equipments)
      for (GF::Equipment* e = ref.Get(); e && !e->IsMaxLevel;) e->LevelUp();
    for (const auto& ref : map->Equipments) {
      GF::Equipment* e = ref.Get();
      if (!e || !e->Data || e->Data->StaffId() == "0" || e->Staff) continue;
      const std::string building = e->m_Building->Data->Name();
      GF::StoredJson::Write(GF::StoredKeys::EquipmentStaff(e->GUID),
                            GF::StaffData(building, e->GUID, GF::StaffRowOf(building)));
      GF::MVC::Facade::getInstance().SendNotification(GF::MSG::RecruitStaff, std::any(std::string(e->GUID)));
    }
    world.RunFrames(2);
    UnloadMap(world, name);
  }
}

size_t StaffOnMap() { return GF::Map::Instance ? GF::Map::Instance->Staffs.size() : 0; }

void BM_CampusStart(benchmark::State& state) {
  PrepareCampusContent();
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  const std::string name = kMaps[state.range(0)];
  eng::World world;
  world.contentDir = GAME_CONTENT_DIR;
  StoreEverythingBought(world);
  size_t staff = 0;
  for (auto _ : state) {
    if (!LoadMap(world, name)) {
      state.SkipWithError("the map did not load");
      break;
    }
    state.PauseTiming();
    staff = StaffOnMap();
    UnloadMap(world, name);
    state.ResumeTiming();
  }
  state.counters["staff"] = static_cast<double>(staff);
}
BENCHMARK(BM_CampusStart)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The world with nothing in it: the base the idle campus is measured against.
void BM_EmptyWorldFrame(benchmark::State& state) {
  eng::World world;
  world.RunFrames(3);
  const long before = g_allocations.load();
  for (auto _ : state) world.Step(kFrame);
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyWorldFrame);

void BM_IdleCampusFrame(benchmark::State& state) {
  PrepareCampusContent();
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  eng::World world;
  world.contentDir = GAME_CONTENT_DIR;
  StoreEverythingBought(world);
  if (!LoadMap(world, "Map3")) {
    state.SkipWithError("the map did not load");
    return;
  }
  world.RunFrames(30);  // past the first updates, the started components leave the update list
  const long before = g_allocations.load();
  for (auto _ : state) world.Step(kFrame);
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["staff"] = static_cast<double>(StaffOnMap());
  // Components on inactive objects (they sit off the update list), and the components the world
  // still walks each frame.
  size_t inactive = 0;
  for (eng::Component* c : GF::Map::Instance->gameObject().GetComponentsInChildren<eng::Component>(true))
    if (!c->IsActiveAndEnabled()) ++inactive;
  state.counters["inactive_components"] = static_cast<double>(inactive);
  state.counters["update_list"] = static_cast<double>(world.UpdateListSize());
}
BENCHMARK(BM_IdleCampusFrame);

}  // namespace
