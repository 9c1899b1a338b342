// Frame cost of a whole shipped map in play, the game run headless as the player gets it (HUD
// included): every building bought to its top level and every staffed piece hired, the school in
// its first tier (room for seventy students), passers-by on the street, staff and vehicles at
// work. The school fills during a warm-up of game time; then each timed iteration is one 1/30 s
// frame. Counters: game seconds per wall second, heap allocations per frame, the people on the
// map and the peak resident size of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <string>

#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/settings_store.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "game/game_app.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/staff/staff_data.hpp"
#include "simulation/state/game_manager.hpp"

#include "allocation_counter.hpp"
#include "support/full_school.hpp"

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr double kWarmUp = 600;  // game seconds: the street has filled the school by then
constexpr int kFrames = 3000;    // timed frames, 100 game seconds

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_FullMapFrame(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  const int scene = static_cast<int>(state.range(0));
  const auto dataDir = std::filesystem::temp_directory_path() /
                       ("full-map-bench-" + std::to_string(getpid()) + "-" + std::to_string(scene));
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  {
    auto stored = eng::SettingsStore::Open(dataDir / "settings.db");
    stored->SetInt(GF::StoredKeys::SceneId, scene);
    stored->SetInt(GF::StoredKeys::Guide, 1);
    stored->SetInt(GF::StoredKeys::NewVersion, 1);
    stored->SetInt(GF::StoredKeys::MapIndexKey(GF::StoredKeys::SchoolLevel, scene), 1);  // the largest school
    stored->Commit();
  }
  GF::GameAppOptions options;
  options.contentDir = GAME_CONTENT_DIR;
  options.dataDir = dataDir;
  options.seconds = kWarmUp + (kFrames + 30) * kFrame;
  options.print = [](const std::string&) {};

  bool bought = false, timing = false, finished = false;
  double timedFrom = 0;
  long frames = 0, allocations = 0, allocationsBefore = 0;
  double students = 0, passersBy = 0;
  size_t staff = 0;
  options.onFrame = [&](eng::World& world) {
    if (finished || !GF::Map::Instance || !GF::GameManager::Instance || !GF::MapPoint::Instance) return;
    if (!bought) {
      bought = true;
      GF::test::BuyAndHireEverything(*GF::Map::Instance);
      timedFrom = world.clock().time + kWarmUp;
      return;
    }
    if (world.clock().time < timedFrom) return;
    if (timing) {
      allocations += g_allocations.load(std::memory_order_relaxed) - allocationsBefore;
      ++frames;
      const GF::GameManager& gm = *GF::GameManager::Instance;
      students += static_cast<double>(gm.Students.size() + gm.TemporaryStudents.size());
      passersBy += static_cast<double>(gm.Npcs.size());
    }
    timing = true;
    if (!state.KeepRunning()) {
      finished = true;
      staff = GF::Map::Instance->Staffs.size();
      return;
    }
    allocationsBefore = g_allocations.load(std::memory_order_relaxed);
  };
  GF::DataTableManager::Instance().DestroyAllDataTables();
  eng::MainThreadQueue::Main().Clear();
  const GF::GameAppResult r = GF::RunHeadless(options);
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  if (!finished) {
    state.SkipWithError(r.exitCode != GF::GameAppResult::kOk ? "the run failed" : "the run ended before the timed frames");
    if (timing) while (state.KeepRunning()) {}  // the benchmark library wants the loop ended
    return;
  }
  const double n = static_cast<double>(frames ? frames : 1);
  state.counters["x real time"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
  state.counters["students"] = students / n;
  state.counters["passers-by"] = passersBy / n;
  state.counters["staff"] = static_cast<double>(staff);
  state.counters["peak MB"] = PeakResidentMegabytes();
  state.SetLabel(r.mapScene);
}
BENCHMARK(BM_FullMapFrame)->DenseRange(0, 2)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
