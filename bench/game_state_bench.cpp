// The map's game state on the shipped map 1, opened as for a player past the tutorial: a money
// change heard by 20 listeners and reported to the installed local analytics log (written at the
// end of every 10 changes, as a frame would), the task test of a type-1 task over every piece of
// the map, and the idle frame with the campus event timers armed against the same map before the
// school opened (the timers' own cost is the difference). Targets: 2 µs, 2 µs, and no measurable
// idle cost for the timers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/records/data_manager.hpp"
#include "data/records/task_data.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/data_row_registry.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/attribution.hpp"
#include "engine/platform/local_attribution.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/material_library.hpp"
#include "framework/hub/component_ex.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/register_components.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/state/task_check.hpp"
#include "campus_content.hpp"

namespace {

constexpr double kFrame = 1.0 / 30;

class MoneyListener : public GF::ComponentEx {
 public:
  int heard = 0;
  std::vector<std::string> ListNotificationInterests() override { return {GF::MSG::ChangeData, GF::MSG::ReCheckMoney}; }
  void HandleNotification(const GF::MVC::INotification&) override { ++heard; }
};

void PrepareContent() {
  static bool done = false;
  if (done) return;
  done = true;
  LoadCampusContent();
  GF::DataManager& dm = GF::DataManager::Instance();
  dm.dicName.FirstName = {"王", "李"};
  dm.dicName.MaleName = {"伟", "强"};
  dm.dicName.FamaleName = {"芳", "丽"};
  GF::AdsParameter pick;
  pick.Id = 8;
  pick.Parameter2 = 45;
  pick.Parameter3 = 0.5f;
  dm.adsParameters = {pick};
  GF::NormalEventData god;
  god.EventId = "3";
  god.EventIntervalTime = 300;
  god.Probability = 0.5f;
  dm.normalEventDatas = {god};
  eng::Random::SetSeed(5);
}

// Map 1 loaded with the school open (timers armed); false when it did not load.
bool OpenMap1(eng::World& world, bool open = true) {
  PrepareContent();
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  if (open) eng::StoredSettings::SetInt(GF::StoredKeys::Guide, 1);
  world.contentDir = GAME_CONTENT_DIR;
  world.Scenes().LoadAdditive("Map1");
  world.RunFrames(3);
  return GF::GameManager::Instance && GF::GameManager::Instance->PickEventArmed() == open;
}

std::filesystem::path BenchLog() {
  auto dir = std::filesystem::temp_directory_path() / ("game-state-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir / "analytics.jsonl";
}

void BM_MoneyChange(benchmark::State& state) {
  const auto file = BenchLog();
  eng::Attribution::Install(std::make_unique<eng::LocalAttribution>(file));
  {
    eng::World world;
    if (!OpenMap1(world)) {
      state.SkipWithError("map 1 did not open");
      return;
    }
    std::vector<MoneyListener*> listeners;
    for (int i = 0; i < 20; ++i) listeners.push_back(world.CreateObject("listener")->AddComponent<MoneyListener>());
    world.RunFrames(1);
    GF::GameManager& gm = *GF::GameManager::Instance;
    int inFrame = 0;
    for (auto _ : state) {
      gm.AddMoney(1);
      if (++inFrame == 10) {
        eng::Attribution::Current().Flush();
        inFrame = 0;
      }
    }
    state.counters["heard_per_change"] =
        static_cast<double>(listeners[0]->heard) / static_cast<double>(state.iterations());
  }
  eng::Attribution::Install(nullptr);
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_MoneyChange);

void BM_TaskTest(benchmark::State& state) {
  eng::World world;
  if (!OpenMap1(world)) {
    state.SkipWithError("map 1 did not open");
    return;
  }
  const GF::Map& map = *GF::Map::Instance;
  // A piece name the map holds, asked for more often than it has it: the whole map is walked.
  GF::TaskData task;
  task.TaskType = 1;
  task.Target = map.Equipments.back()->Data->Name();
  task.Level = 1;
  task.Number = 1000;
  bool met = false;
  for (auto _ : state) {
    met = GF::IsCompleted(task);
    benchmark::DoNotOptimize(met);
  }
  state.counters["pieces"] = static_cast<double>(map.Equipments.size());
}
BENCHMARK(BM_TaskTest);

// Arg 1: the school open, its timers armed; arg 0: the same map before the tutorial opened it.
void BM_IdleCampusFrameWithTimers(benchmark::State& state) {
  eng::World world;
  if (!OpenMap1(world, state.range(0) == 1)) {
    state.SkipWithError("map 1 did not open");
    return;
  }
  world.RunFrames(30);
  for (auto _ : state) world.Step(kFrame);
  state.counters["timers_armed"] =
      static_cast<double>(GF::GameManager::Instance->PickEventArmed() + GF::GameManager::Instance->GodManEventArmed());
}
BENCHMARK(BM_IdleCampusFrameWithTimers)->Arg(0)->Arg(1)->ArgName("open");

void BM_EmptyWorldFrameForTimers(benchmark::State& state) {
  eng::World world;
  world.RunFrames(3);
  for (auto _ : state) world.Step(kFrame);
}
BENCHMARK(BM_EmptyWorldFrameForTimers);

}  // namespace
