// Map 1 fully built and staffed, played for eight game hours with cars breaking often (past the
// repair guide, which would hold the first repair until the player taps it): no rule of the
// school breaks, the heap holds still after the first hour and the store keeps its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer keeps its own heap, which mallinfo does not see.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "data/records/data_manager.hpp"
#include "engine/platform/local_attribution.hpp"
#include "engine/platform/stored_settings.hpp"
#include "game/scenario_runner.hpp"

namespace GF::test {
namespace {

// Bytes the program holds on the heap now.
double HeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<double>(mallinfo2().uordblks);
#endif
}

class SoakRun : public ::testing::Test, public ScenarioRunner {};

TEST_F(SoakRun, AFullMapOnePlaysEightHoursWithBreakdownsAndHoldsItsMemoryAndStore) {
  // SOAK_HOURS=n plays that long instead (at least 3).
  const char* hoursSet = std::getenv("SOAK_HOURS");
  const double kHours = hoursSet ? std::max(3.0, std::atof(hoursSet)) : 8;
  Scenario s = ParseScenario(R"({"name": "soak", "seed": 4242, "map": 1, "minutes": 480,
                                 "frameSeconds": 0.3333333333, "store": {"CanBreak": 1, "GuideRepair": 1}})",
                             "soak.json");
  s.minutes = kHours * 60;
  struct Sample {
    double heap = 0;
    uintmax_t store = 0;
    size_t keys = 0;
    size_t objects = 0;
  };
  std::vector<Sample> hourly;
  double opened = -1;
  const std::filesystem::path db = folder_.path() / "soak" / "settings.db";
  ScenarioHooks hooks;
  // The game's own analytics log, which writes its lines out; the recording stand-in of other
  // tests would keep every event of eight hours in memory.
  hooks.beforeRun = [] { eng::Attribution::Install(std::make_unique<eng::LocalAttribution>()); };
  hooks.onOpen = [&](eng::World& world) {
    opened = world.clock().time;
    BuyAndHireEverything(*Map::Instance);
    // Cars break at nearly every check, so repairs run all the time.
    const AdsParameter* row = DataManager::Instance().GetAdsParameter(5);
    ASSERT_NE(row, nullptr);
    const_cast<AdsParameter*>(row)->Parameter1 = 60;
  };
  hooks.onFrame = [&](eng::World& world) {
    const double hours = (world.clock().time - opened) / 3600.0;
    if (opened < 0 || hours + 1e-9 < static_cast<double>(hourly.size())) return;
    std::error_code ec;
    hourly.push_back(
        {HeapBytes(), std::filesystem::file_size(db, ec), eng::StoredSettings::Current().Count(), world.ObjectCount()});
  };
  const ScenarioResult r = PlayScenario(s, "soak", hooks);
  ASSERT_EQ(r.app.exitCode, GameAppResult::kOk);
  EXPECT_EQ(r.errors, std::vector<std::string>{});
  EXPECT_EQ(r.faults, std::vector<std::string>{});
  ASSERT_GE(hourly.size(), static_cast<size_t>(kHours));
  EXPECT_EQ(r.summary["students"]["listed"].get<int>(), r.summary["students"]["capacity"].get<int>());
  EXPECT_GT(r.summary["breakdowns"].get<int>(), 10);
  EXPECT_GE(r.summary["repairs"].get<int>(), r.summary["breakdowns"].get<int>() - 4);
  // After the first hour: the heap within 2 MB of where it stood, the store within 4 KB, and
  // no keys but a car's first breakdown record (eight cars).
  const Sample& first = hourly[1];
  for (size_t h = 2; h < hourly.size(); ++h) {
    EXPECT_LT(hourly[h].heap - first.heap, 2.0 * 1024 * 1024) << "hour " << h;
    EXPECT_LT(static_cast<double>(hourly[h].store) - static_cast<double>(first.store), 4096.0) << "hour " << h;
    EXPECT_LE(hourly[h].keys, first.keys + 8) << "hour " << h;
  }
  std::string report;
  for (size_t h = 0; h < hourly.size(); ++h)
    report += "hour " + std::to_string(h) + ": heap " + std::to_string(static_cast<long>(hourly[h].heap / 1024)) +
              " KB, store " + std::to_string(hourly[h].store) + " B, " + std::to_string(hourly[h].keys) + " keys, " +
              std::to_string(hourly[h].objects) + " objects\n";
  std::printf("%s%s\n%s\n", report.c_str(), r.summary["log"].dump(1).c_str(), r.summary["services"].dump().c_str());
}

}  // namespace
}  // namespace GF::test
