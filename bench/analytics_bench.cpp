// Analytics: one event through the local analytics log, as every money change sends one.
// Target: 2 µs or less per event, the end-of-frame write included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/attribution.hpp"
#include "engine/platform/local_attribution.hpp"

namespace {

std::filesystem::path BenchLog() {
  auto dir = std::filesystem::temp_directory_path() / ("analytics-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "analytics.jsonl";
  std::filesystem::remove(file);
  return file;
}

eng::AnalyticsEvent PayEvent() {
  eng::AnalyticsEvent e("Pay");
  e.AddCallbackParameter("product_type", "money");
  e.AddCallbackParameter("product_id", "0");
  e.AddCallbackParameter("isCost", "True");
  e.AddCallbackParameter("product_cnt_before", "1200");
  e.AddCallbackParameter("product_cnt", "-500");
  e.AddCallbackParameter("product_cnt_after", "700");
  return e;
}

// A "Pay" event of six parameters per iteration; every EventsPerFrame events the frame ends and
// the log is written, as the world does.
void BM_AnalyticsEvent(benchmark::State& state) {
  const auto file = BenchLog();
  const auto eventsPerFrame = static_cast<int>(state.range(0));
  eng::AnalyticsEvent pay = PayEvent();
  {
    eng::LocalAttribution log(file);
    int inFrame = 0;
    for (auto _ : state) {
      log.TrackEvent(pay);
      if (++inFrame == eventsPerFrame) {
        log.Flush();
        inFrame = 0;
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_AnalyticsEvent)->Arg(1)->Arg(10)->ArgName("EventsPerFrame");

}  // namespace
