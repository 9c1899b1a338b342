// Start-up cost of the design data: the ten tables, the game-data JSON files and the
// localisation file of content/, parsed from text already in memory and read from disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/records/game_data_files.hpp"
#include "data/tables/data_table_extension.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/text/localization.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/content_files.hpp"

namespace {

const std::filesystem::path kContent = GAME_CONTENT_DIR;

bool HasContent() { return std::filesystem::exists(kContent / "DataTables" / "Scene.txt"); }

// Parsing only: the ten table texts are read once, outside the timing.
void BM_ParseTenTables(benchmark::State& state) {
  if (!HasContent()) {
    state.SkipWithError("content/DataTables is absent");
    return;
  }
  std::vector<std::string> texts;
  for (std::string_view name : GF::DataTableExtension::DataTableNames)
    texts.push_back(eng::ReadTextFile(kContent / GF::DataTableExtension::AssetName(name)).text);
  GF::DataTableManager tables(kContent);
  std::vector<GF::DataTableBase*> targets;
  for (std::string_view name : GF::DataTableExtension::DataTableNames)
    targets.push_back(tables.CreateDataTable("GF.DR" + std::string(name)));
  size_t bytes = 0;
  for (const auto& t : texts) bytes += t.size();
  for (auto _ : state) {
    for (size_t i = 0; i < texts.size(); ++i) {
      GF::TableLoadResult r = tables.ParseDataTable(*targets[i], texts[i], {}, "bench");
      if (!r.ok) {
        state.SkipWithError(r.error.c_str());
        return;
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_ParseTenTables)->Unit(benchmark::kMillisecond);

// What the start-up pays: read and parse the tables, the game-data files and the texts.
void BM_LoadAllDesignData(benchmark::State& state) {
  if (!HasContent()) {
    state.SkipWithError("content/ is absent");
    return;
  }
  for (auto _ : state) {
    GF::DataTableManager tables(kContent);
    for (const GF::TableLoadResult& r : tables.LoadAllFromFiles()) {
      if (!r.ok) {
        state.SkipWithError(r.error.c_str());
        return;
      }
    }
    GF::GameDataFiles files = GF::GameDataFiles::Load(kContent);
    GF::Localization::LoadResult texts = GF::Localization::LoadRows(kContent);
    benchmark::DoNotOptimize(files.adsParameters.data());
    benchmark::DoNotOptimize(texts.rows.data());
  }
}
BENCHMARK(BM_LoadAllDesignData)->Unit(benchmark::kMillisecond);

}  // namespace
