// Wall time of the headless start-up on the shipped package: from an empty world to the game-main
// procedure with the map scene loaded (stored settings in memory, analytics into a temp folder).
// The first iteration also builds the game data once for the process, as a real start does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/tables/data_table_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/local_rewarded_video.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/rewarded_video.hpp"
#include "game/game_app.hpp"

namespace {

void BM_StartupToGameMain(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
  eng::Log::SetMinLevel(eng::LogLevel::Warning);
  GF::GameAppOptions options;
  options.contentDir = GAME_CONTENT_DIR;
  options.dataDir = dataDir;
  options.seconds = 0;
  options.inMemorySettings = true;
  options.print = [](const std::string&) {};
  double worst = 0;
  for (auto _ : state) {
    GF::DataTableManager::Instance().DestroyAllDataTables();
    eng::MainThreadQueue::Main().Clear();
    eng::RewardedVideo::Install(std::make_unique<eng::LocalRewardedVideo>());  // a fresh service, as at a process start
    GF::GameAppResult r = GF::RunHeadless(options);
    if (!r.reachedGameMain) {
      state.SkipWithError("the start-up did not reach the game-main procedure");
      break;
    }
    worst = std::max(worst, r.wallSecondsToGameMain);
    state.SetIterationTime(r.wallSecondsToGameMain);
  }
  state.counters["worst_ms"] = worst * 1000.0;
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_StartupToGameMain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
