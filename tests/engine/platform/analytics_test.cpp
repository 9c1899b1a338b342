/*
 * Checks that analytics events reach a log file of one JSON object per line and come back equal
 * when read. Events are buffered when tracked and written by an explicit flush, by the end of a
 * world step, or when the service or world goes away; the tests take these routes in turn,
 * including a process that quits. The service and the device clock are installed globally, so what
 * one test installs stays visible until it is replaced or removed. Further tests cover a path that
 * cannot be written, a log whose last line is cut, and a service that keeps its events in memory.
 */
#include <gtest/gtest.h>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/attribution.hpp"
#include "engine/testing/fake_device.hpp"
#include "engine/platform/local_attribution.hpp"
#include "engine/platform/local_device.hpp"
#include "engine/platform/platform_services.hpp"
#include "support/temp_folder.hpp"
#include "engine/testing/recording_attribution.hpp"

namespace eng {
namespace {

// Each call builds an equal event, so a fresh Pay() can be compared with one read back from the
// file. The order in which the parameters are added is part of that comparison.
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
  // The same key a second time: both values must survive, so parameters act as an ordered list of
  // pairs and not as a map.
  odd.AddCallbackParameter("Value", "a second Value");
  for (const auto& e : {login, clicked, Pay(), odd}) log.TrackEvent(e);
  log.Flush();

  std::string text = test::ReadFile(dir / "analytics.jsonl");
  // Four line ends for four events, although one value contains a line break: it must be escaped,
  // or it would split its record in two.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  auto events = LocalAttribution::ReadLog(dir / "analytics.jsonl");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], login);
  EXPECT_EQ(events[1], clicked);
  EXPECT_EQ(events[2], Pay()) << "parameters keep their order";
  EXPECT_EQ(events[3], odd);

  // A later run appends.
  LocalAttribution(dir / "analytics.jsonl").TrackEvent(login);  // flushed when it goes
  EXPECT_EQ(LocalAttribution::ReadLog(dir / "analytics.jsonl").size(), 5u);
}

TEST(LocalAttribution, LinesAreTheBytesAJsonLibraryWrites) {
  auto device = std::make_unique<FakeDevice>();
  // A fixed clock makes the time field predictable. The number is too large for a double to hold
  // exactly, so writing it through floating point would change its last digits and fail the
  // comparison.
  device->SetNowTicks(639012345678901234);
  Device::Install(std::move(device));
  // Besides plain and escaped text, the list has cut, overlong and otherwise invalid UTF-8. The
  // string with a zero byte needs its explicit length of 9, since a plain literal would end at
  // that byte.
  const std::vector<std::string> texts = {
      "plain", "", "quote \" and \\ back", "tab\tline\ncr\r", std::string("nul\0ctl\x01\x1f", 9),
      "中文 ✓ \xf0\x9f\x9a\x97", "cut \xe4\xb8", "stray \xff\xfe", "overlong \xc0\xaf", "surrogate \xed\xa0\x80",
      "broken \xe4\xb8X", "cut four \xf0\x9f\x9a", "too high \xf4\x90\x80\x80", "lone \x80 continuation",
  };
  test::TempFolder dir;
  LocalAttribution log(dir / "analytics.jsonl");
  std::string expected;
  for (const std::string& text : texts) {
    AnalyticsEvent event(text);
    event.AddCallbackParameter(text, text);
    log.TrackEvent(event);
    // The arrays are spelled out because the JSON library would turn a bare braced pair that
    // starts with a string into an object.
    Json line = {{"time", 639012345678901234}, {"event", text}, {"parameters", Json::array({Json::array({text, text})})}};
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one throws. The
    // -1 keeps the object on one line, and false leaves valid non-ASCII characters unescaped.
    expected += line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  log.Flush();
  EXPECT_EQ(test::ReadFile(dir / "analytics.jsonl"), expected);
  // Removes the fixed clock, so later tests do not get its time.
  Device::Install(nullptr);
}

TEST(LocalAttribution, EventsReachTheFileAtTheEndOfTheFrame) {
  test::TempFolder dir;
  const auto file = dir / "analytics.jsonl";
  World world;
  // Ties the services to the world's step; the test itself never calls Flush.
  AttachPlatformServices(world);
  Attribution::Install(std::make_unique<LocalAttribution>(file));
  Attribution::Current().TrackEvent(Pay());
  Attribution::Current().TrackEvent(AnalyticsEvent("Login"));
  // The file may be missing or empty at this point. Existence is checked first because file_size
  // throws for a missing file.
  EXPECT_FALSE(std::filesystem::exists(file) && std::filesystem::file_size(file) > 0) << "buffered within the frame";
  world.Step(1.0 / 30);
  EXPECT_EQ(LocalAttribution::ReadLog(file).size(), 2u);
  world.Step(1.0 / 30);
  EXPECT_EQ(LocalAttribution::ReadLog(file).size(), 2u) << "a frame without events writes nothing more";
  Attribution::Current().TrackEvent(AnalyticsEvent("Logout"));
  Attribution::Install(nullptr);  // a service that goes keeps nothing back
  EXPECT_EQ(LocalAttribution::ReadLog(file).size(), 3u);
}

// The two ways a run ends without a crash: the app's quit handler ends its loop and the world
// goes, or a quit without a handler leaves the process at once. Neither loses the last frame's events.
TEST(LocalAttribution, TheLastFramesEventsReachTheFileWhenTheWorldEnds) {
  test::TempFolder dir;
  const auto file = dir / "analytics.jsonl";
  {
    // The world lives in its own block, so it is gone before the file is read below, while the
    // folder, declared outside, still exists.
    World world;
    AttachPlatformServices(world);
    Attribution::Install(std::make_unique<LocalAttribution>(file));
    Attribution::Current().TrackEvent(Pay());
    world.Step(1.0 / 30);
    Attribution::Current().TrackEvent(AnalyticsEvent("Logout"));
    // The step wrote Pay; Logout came after it and is still in the buffer, so it can only reach
    // the file when the world ends.
    EXPECT_EQ(LocalAttribution::ReadLog(file).size(), 1u);
  }
  const auto events = LocalAttribution::ReadLog(file);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].token, "Logout");
}

TEST(LocalAttributionDeathTest, AQuitWithoutAHandlerLeavesEveryEventInTheFile) {
  test::TempFolder dir;
  const auto file = dir / "analytics.jsonl";
  // The block runs in a child process, so quitting does not end the test run and the services
  // installed there do not reach the parent. What they share is the file on disk, which the parent
  // reads afterwards.
  EXPECT_EXIT(
      {
        World world;
        AttachPlatformServices(world);
        Attribution::Install(std::make_unique<LocalAttribution>(file));
        Device::Install(std::make_unique<LocalDevice>());
        Attribution::Current().TrackEvent(Pay());
        world.Step(1.0 / 30);
        Attribution::Current().TrackEvent(AnalyticsEvent("Logout"));
        Device::Current().Quit();
      },
      testing::ExitedWithCode(0), "");
  const auto events = LocalAttribution::ReadLog(file);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].token, "Logout");
}

TEST(LocalAttribution, AnUnwritableLogIsReportedOnceAndTheGameGoesOn) {
  test::TempFolder dir;
  test::WriteFile(dir / "not-a-folder", "a plain file");
  // The parent of this path is a plain file, so the log can never be opened. All 50 flushes fail,
  // yet one report is expected rather than one per frame.
  LocalAttribution log(dir / "not-a-folder" / "analytics.jsonl");
  LogCapture capture;
  for (int frame = 0; frame < 50; ++frame) {
    log.TrackEvent(Pay());
    log.Flush();
  }
  EXPECT_EQ(capture.Count("cannot append"), 1u);
  EXPECT_TRUE(capture.Contains("not-a-folder"));
}

TEST(LocalAttribution, ACutLastLineIsSkippedWithItsLineNumber) {
  test::TempFolder dir;
  LocalAttribution log(dir / "analytics.jsonl");
  log.TrackEvent(AnalyticsEvent("Login"));
  log.Flush();
  std::string text = test::ReadFile(dir / "analytics.jsonl");
  test::WriteFile(dir / "analytics.jsonl", text + text.substr(0, text.size() / 2));
  LogCapture capture;
  auto events = LocalAttribution::ReadLog(dir / "analytics.jsonl");
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(capture.Contains("line 2"));
}

TEST(Attribution, TheRecordingServiceKeepsEventsInMemory) {
  auto recording = std::make_unique<RecordingAttribution>();
  // Taken before the move, because Install takes ownership. The pointer is valid until
  // Install(nullptr) below removes the service.
  RecordingAttribution* raw = recording.get();
  Attribution::Install(std::move(recording));
  Attribution::Current().TrackEvent(Pay());
  ASSERT_EQ(raw->Events().size(), 1u);
  EXPECT_EQ(raw->Events()[0].token, "Pay");
  Attribution::Install(nullptr);
}

}  // namespace
}  // namespace eng
