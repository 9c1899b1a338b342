// Stored settings: the end-of-frame commit of a frame's changes, and reads of many keys.
// Target: committing 100 changed keys in well under 1 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/settings_store.hpp"

namespace {

// Gives each benchmark a path in a folder named after the process id, so parallel runs don't share
// a database. The main file and its "-wal" and "-shm" companions are deleted together, because a
// leftover log beside a new database could bring old data into the run.
std::filesystem::path BenchFile(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("store-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / name;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  return file;
}

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  keys.reserve(n);
  // Entry 7, for example, is "Map1Equipment7CurStaff"; the running number keeps the n keys
  // distinct.
  for (int i = 0; i < n; ++i) keys.push_back("Map1Equipment" + std::to_string(i) + "CurStaff");
  return keys;
}

// One frame: 100 keys change (ints, floats and JSON strings), then the end-of-frame commit.
void BM_SetAndCommit100ChangedKeys(benchmark::State& state) {
  auto file = BenchFile("commit.db");
  auto store = eng::SettingsStore::Open(file);
  auto keys = Keys(2000);
  for (const auto& k : keys) store->SetInt(k, 0);
  store->Commit();
  const std::string json = R"({"Data":[{"Id":1,"Star":3,"Buff":[1,2]},{"Id":2,"Star":5,"Buff":[4]}]})";
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < 100; ++i) {
      // Each frame moves on by 100 keys and wraps at 2000: frame 1 writes entries 100 to 199,
      // frame 20 writes 0 to 99, and frame 21 is back at 100.
      const std::string& key = keys[(frame * 100 + i) % keys.size()];
      switch (i % 3) {
        case 0: store->SetInt(key, frame); break;
        case 1: store->SetFloat(key, static_cast<float>(frame) * 1.5f); break;
        default: store->SetString(key, json); break;
      }
    }
    store->Commit();
  }
  state.SetItemsProcessed(state.iterations() * 100);
  // The store is let go before its folder is deleted, so the database is no longer held open by
  // this function.
  store.reset();
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_SetAndCommit100ChangedKeys)->Unit(benchmark::kMicrosecond);

// The commit alone, with the 100 changes made outside the timed part.
void BM_Commit100ChangedKeys(benchmark::State& state) {
  auto file = BenchFile("commit-only.db");
  auto store = eng::SettingsStore::Open(file);
  auto keys = Keys(100);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++frame;
    // The frame number differs from the value written in the iteration before, so all 100 keys
    // really change ahead of the commit.
    for (const auto& k : keys) store->SetInt(k, frame);
    state.ResumeTiming();
    store->Commit();
  }
  store.reset();
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_Commit100ChangedKeys)->Unit(benchmark::kMicrosecond);

void BM_Read100000Keys(benchmark::State& state) {
  auto file = BenchFile("read.db");
  auto keys = Keys(100'000);
  {
    // The filling store lives only in this block, so the timed reads go through a second store
    // opened on the committed file.
    auto store = eng::SettingsStore::Open(file);
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i));
    store->Commit();
  }
  auto store = eng::SettingsStore::Open(file);
  for (auto _ : state) {
    // The sum needs 64 bits: 0 + 1 + ... + 99,999 is 4,999,950,000, more than a 32-bit integer
    // holds.
    int64_t sum = 0;
    for (const auto& k : keys) sum += store->GetInt(k);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
  store.reset();
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_Read100000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
