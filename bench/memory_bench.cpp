// Peak resident size of a full map played headless: every building bought, every piece at its top
// level and staffed, the school at its largest capacity (70 places) filled by the passers-by it
// registers, for twenty game minutes. Each map is built and played in a child process of its own
// (peak_MiB), then the game executable itself plays the school that run saved, all 70 students
// restored, for as long again (exe_peak_MiB). A peak is getrusage's ru_maxrss of the child, read
// by wait4. The counters also give the students enrolled at the end. The goal is under 64 MiB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/settings_store.hpp"
#include "full_school.hpp"
#include "game/game_app.hpp"

namespace {

constexpr double kGameSeconds = 20 * 60;
constexpr int kLargestTier = 1;  // capacity 70

struct Outcome {
  int exitCode = -1;
  int students = 0;
  int capacity = 0;
  double gameSeconds = 0;
};

// The whole run, in the child process.
Outcome PlayFullMap(int sceneId, const std::filesystem::path& dataDir) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  {
    auto stored = eng::SettingsStore::Open(dataDir / "settings.db");
    stored->SetInt(GF::StoredKeys::SceneId, sceneId);
    stored->SetInt(GF::StoredKeys::Guide, 1);
    stored->SetInt(GF::StoredKeys::NewVersion, 1);
    stored->SetInt(GF::StoredKeys::MapIndexKey(GF::StoredKeys::SchoolLevel, sceneId), kLargestTier);
    stored->Commit();
  }
  GF::GameAppOptions options;
  options.contentDir = GAME_CONTENT_DIR;
  options.dataDir = dataDir;
  options.seconds = kGameSeconds;
  options.print = [](const std::string&) {};
  Outcome out;
  bool bought = false;
  options.onFrame = [&](eng::World&) {
    GF::GameManager* gm = GF::GameManager::Instance;
    if (!GF::Map::Instance || !gm) return;
    if (!bought) {
      bought = true;
      BuyAndHireEverything(*GF::Map::Instance);
    }
    out.students = static_cast<int>(gm->Students.size());
    out.capacity = gm->MaxStudentCount();
  };
  GF::DataTableManager::Instance().DestroyAllDataTables();
  eng::MainThreadQueue::Main().Clear();
  const GF::GameAppResult r = GF::RunHeadless(options);
  out.exitCode = bought ? r.exitCode : -1;
  out.gameSeconds = r.gameSeconds;
  return out;
}

// The game executable on the data folder; its peak in KiB, or -1 when it did not end well.
long RunGameExecutable(const std::filesystem::path& dataDir) {
  const std::string seconds = std::to_string(kGameSeconds), dir = dataDir.string();
  std::vector<std::string> args = {GAME_EXECUTABLE, "--headless", "--seconds", seconds, "--data-dir", dir,
                                   "--content-dir", GAME_CONTENT_DIR};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void BM_FullMapPeakMemory(benchmark::State& state) {
  const int sceneId = static_cast<int>(state.range(0));
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("memory-bench-" + std::to_string(getpid()) + "-" + std::to_string(sceneId));
  for (auto _ : state) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeFds[0]);
      const Outcome out = PlayFullMap(sceneId, dataDir);
      const ssize_t written = write(pipeFds[1], &out, sizeof out);
      _exit(written == static_cast<ssize_t>(sizeof out) ? 0 : 1);
    }
    close(pipeFds[1]);
    Outcome out;
    const bool read = pid > 0 && ::read(pipeFds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !read || out.exitCode != GF::GameAppResult::kOk) {
      state.SkipWithError("the full-map run did not play");
      break;
    }
    const long exePeak = RunGameExecutable(dataDir);
    if (exePeak < 0) {
      state.SkipWithError("the game executable did not play the saved school");
      break;
    }
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    state.counters["exe_peak_MiB"] = static_cast<double>(exePeak) / 1024.0;
    state.counters["students"] = out.students;
    state.counters["capacity"] = out.capacity;
    state.counters["game_s"] = out.gameSeconds;
  }
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_FullMapPeakMemory)->ArgName("map_index")->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
