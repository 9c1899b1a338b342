#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/platform/attribution.hpp"
#include "engine/platform/local_attribution.hpp"
#include "support/temp_folder.hpp"

namespace eng {
namespace {

AnalyticsEvent Pay() {
  AnalyticsEvent e("Pay");
  e.AddCallbackParameter("product_type", "money");
  e.AddCallbackParameter("product_id", "0");
  e.AddCallbackParameter("isCost", "True");
  e.AddCallbackParameter("product_cnt_before", "1200");
  e.AddCallbackParameter("product_cnt", "-500");
  e.AddCallbackParameter("product_cnt_after", "700");
  return e;
}

TEST(LocalAttribution, AppendsOneLinePerEventAndReadsThemBack) {
  test::TempFolder dir;
  LocalAttribution log(dir / "analytics.jsonl");
  AnalyticsEvent login("Login");
  AnalyticsEvent clicked("ClickAds");
  clicked.AddCallbackParameter("Value", "offlinereward");
  AnalyticsEvent odd("文本");
  odd.AddCallbackParameter("Value", "line\nbreak \"quoted\"");
  odd.AddCallbackParameter("Value", "a second Value");
  for (const auto& e : {login, clicked, Pay(), odd}) log.TrackEvent(e);

  std::string text = test::ReadFile(dir / "analytics.jsonl");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  auto events = LocalAttribution::ReadLog(dir / "analytics.jsonl");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], login);
  EXPECT_EQ(events[1], clicked);
  EXPECT_EQ(events[2], Pay()) << "parameters keep their order";
  EXPECT_EQ(events[3], odd);

  // A later run appends.
  LocalAttribution(dir / "analytics.jsonl").TrackEvent(login);
  EXPECT_EQ(LocalAttribution::ReadLog(dir / "analytics.jsonl").size(), 5u);
}

TEST(LocalAttribution, ACutLastLineIsSkippedWithItsLineNumber) {
  test::TempFolder dir;
  LocalAttribution log(dir / "analytics.jsonl");
  log.TrackEvent(AnalyticsEvent("Login"));
  std::string text = test::ReadFile(dir / "analytics.jsonl");
  test::WriteFile(dir / "analytics.jsonl", text + text.substr(0, text.size() / 2));
  LogCapture capture;
  auto events = LocalAttribution::ReadLog(dir / "analytics.jsonl");
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(capture.Contains("line 2"));
}

TEST(Attribution, TheRecordingServiceKeepsEventsInMemory) {
  auto recording = std::make_unique<RecordingAttribution>();
  RecordingAttribution* raw = recording.get();
  Attribution::Install(std::move(recording));
  Attribution::Current().TrackEvent(Pay());
  ASSERT_EQ(raw->Events().size(), 1u);
  EXPECT_EQ(raw->Events()[0].token, "Pay");
  Attribution::Install(nullptr);
}

}  // namespace
}  // namespace eng
