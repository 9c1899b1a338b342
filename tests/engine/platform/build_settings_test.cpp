/*
 * Checks how BuildSettings loads a file and which pages it then allows. A bad entry doesn't fail
 * the whole load: it stays empty or absent and is named in the log, so the tests look at both the
 * settings and a LogCapture opened before the load.
 */
#include "engine/platform/build_settings.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "support/temp_folder.hpp"

namespace eng {
namespace {

TEST(BuildSettings, ThePackagedFileHoldsWellFormedPlaceholders) {
  LogCapture log;
  BuildSettings s = BuildSettings::Load(std::filesystem::path(GAME_CONTENT_DIR) / "settings" / "services.json");
  // The streamed message is evaluated only when the check fails, so front() isn't called on an
  // empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  EXPECT_EQ(s.adsAppKey.size(), 9u);
  EXPECT_EQ(s.crashReportAppId.size(), 10u);
  for (const char* page : {"user", "privacy", "third", "system", "identify"}) {
    ASSERT_TRUE(s.pages.count(page)) << page;
    EXPECT_TRUE(s.IsAllowedPage(s.pages[page]));
  }
}

// The ads key here has nine characters, as the packaged one does, and is still refused, so length
// is not the only condition. Of the two pages only the https one is kept.
TEST(BuildSettings, BadEntriesAreReportedWithoutTheirValues) {
  test::TempFolder dir;
  const auto file = dir / "services.json";
  test::WriteFile(file, R"({
    "ads": { "appKey": "SECRETKEY" },
    "crashReport": { "appId": "abc" },
    "pages": { "user": "http://example.com/user", "privacy": "https://example.com/privacy" }
  })");
  LogCapture log;
  BuildSettings s = BuildSettings::Load(file);
  EXPECT_TRUE(s.adsAppKey.empty());
  EXPECT_TRUE(s.crashReportAppId.empty());
  EXPECT_EQ(s.pages.size(), 1u);
  EXPECT_TRUE(log.Contains("ads.appKey"));
  EXPECT_TRUE(log.Contains("crashReport.appId"));
  EXPECT_TRUE(log.Contains("'user'"));
  for (const auto& line : log.Lines()) {
    // Each message must say which file to mend, yet must not repeat the key.
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_EQ(line.find("SECRETKEY"), std::string::npos) << line;
  }
}

TEST(BuildSettings, AMissingOrBrokenFileGivesEmptySettingsAndAnError) {
  test::TempFolder dir;
  test::WriteFile(dir / "broken.json", "{ not json");
  for (const auto& file : {dir / "missing.json", dir / "broken.json"}) {
    LogCapture log;
    BuildSettings s = BuildSettings::Load(file);
    EXPECT_TRUE(s.adsAppKey.empty());
    EXPECT_TRUE(log.Contains(file.string()));
  }
}

TEST(BuildSettings, OnlyTheListedHttpsPagesAreAllowed) {
  BuildSettings s;
  s.pages["privacy"] = "https://example.com/privacy";
  EXPECT_TRUE(s.IsAllowedPage("https://example.com/privacy"));
  // One extra character is enough for a refusal: the address is compared as a whole, not as a
  // prefix.
  EXPECT_FALSE(s.IsAllowedPage("https://example.com/privacy2"));
  EXPECT_FALSE(s.IsAllowedPage("http://example.com/privacy"));
}

}  // namespace
}  // namespace eng
