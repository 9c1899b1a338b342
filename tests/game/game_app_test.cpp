// The game's headless run as the executable does it, on the shipped package, into a temporary
// data folder: the start-up reaches the map, the settings file is written, and a start-up that
// cannot finish ends with an error naming the failing file.
#include "game/game_app.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"
#include "framework/startup_fixture.hpp"
#include "engine/testing/recording_attribution.hpp"

namespace GF::test {
namespace {

// Each test adjusts options_, calls RunHeadless and then judges three things: the returned result,
// the lines gathered in printed_, and the settings file reopened from the data folder. GoogleTest
// builds a new fixture for every test, so each one has its own temporary folder and an empty
// printed_.
class GameAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
    eng::BuildSettings::Install(eng::BuildSettings::Load(eng::BuildSettings::DefaultFile()));
    eng::Device::Install(std::make_unique<eng::FakeDevice>());
    auto attribution = std::make_unique<eng::RecordingAttribution>();
    // The raw pointer has to be taken before the move, because Install takes over the ownership.
    // The fixture only reads through it.
    attribution_ = attribution.get();
    eng::Attribution::Install(std::move(attribution));
    eng::MainThreadQueue::Main().Clear();
    // The table manager is a process-wide singleton, so tables loaded by an earlier test would
    // otherwise still be there when this run starts.
    DataTableManager::Instance().DestroyAllDataTables();
    options_.dataDir = folder_.path() / "data";
    options_.contentDir = GAME_CONTENT_DIR;
    options_.seconds = 3;
    options_.keepServices = true;
    options_.print = [this](const std::string& line) { printed_.push_back(line); };
  }
  void TearDown() override {
    // An in-memory store replaces the installed one before folder_, a member, is destroyed after
    // TearDown and takes the settings file with it.
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    DataTableManager::Instance().DestroyAllDataTables();
    eng::MainThreadQueue::Main().Clear();
    // Some tests run on a content folder inside folder_, so the shared path is set back to the
    // shipped package for whatever runs next.
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
  }
  // Matches a fragment anywhere in a line and stops at the first hit, so it cannot tell how often
  // something was printed. Tests that need a count go through printed_ themselves.
  bool Printed(const std::string& fragment) const {
    for (const auto& l : printed_)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }
  // Opens the file anew instead of asking the installed store, so the caller sees what was really
  // written to disk. The caller owns the store and closes it by letting it go.
  std::unique_ptr<eng::SettingsStore> ReopenSettings() {
    return eng::SettingsStore::Open(options_.dataDir / "settings.db");
  }

  eng::test::TempFolder folder_;
  eng::RecordingAttribution* attribution_ = nullptr;
  GameAppOptions options_;
  std::vector<std::string> printed_;
};

TEST_F(GameAppTest, ARunReachesTheMapAndKeepsRunningFrames) {
  GameAppResult r = RunHeadless(options_);
  EXPECT_EQ(r.exitCode, GameAppResult::kOk);
  EXPECT_TRUE(r.reachedGameMain);
  EXPECT_EQ(r.mapScene, "Map1");
  // The scene row is not the stored SceneId plus a fixed offset: SceneId 0 leads to row 2 here,
  // while SceneId 2 leads to row 5 in the test of the second run.
  EXPECT_EQ(r.sceneRow, 2);
  EXPECT_EQ(r.steps.back(), "ProcedureGameMain");
  EXPECT_GE(r.gameSeconds, 3.0);
  EXPECT_TRUE(Printed("procedure: ProcedureSplash"));
  EXPECT_TRUE(Printed("map loaded: Map1"));

  // What the run stored is in the file, committed on the way out.
  auto stored = ReopenSettings();
  EXPECT_EQ(stored->GetInt(StoredKeys::GameDay), 1);
  EXPECT_EQ(stored->GetInt(StoredKeys::FirstEnterGame), 1);
  EXPECT_EQ(stored->GetInt(StoredKeys::SceneId), 0);
  EXPECT_GT(stored->GetFloat(StoredKeys::GameTime), 3.0f);
  // Stops the test here if nothing was recorded, since front() on an empty list is undefined.
  ASSERT_FALSE(attribution_->Events().empty());
  EXPECT_EQ(attribution_->Events().front().token, "Login");
}

TEST_F(GameAppTest, ASecondRunContinuesFromTheStoredMap) {
  // The first run creates the settings file that the block below edits, so the test stops if it
  // fails.
  ASSERT_EQ(RunHeadless(options_).exitCode, GameAppResult::kOk);
  {
    // The inner scope closes this store before the second run opens the same file.
    auto stored = ReopenSettings();
    stored->SetInt(StoredKeys::SceneId, 2);
    stored->SetInt(StoredKeys::Guide, 1);  // tutorial done: the loading window keeps the progress
    stored->Commit();
  }
  // Drops the tables of the first run so that the second one has to load its own, as a new process
  // would.
  DataTableManager::Instance().DestroyAllDataTables();
  GameAppResult r = RunHeadless(options_);
  EXPECT_EQ(r.exitCode, GameAppResult::kOk);
  EXPECT_EQ(r.mapScene, "Map3");
  EXPECT_EQ(r.sceneRow, 5);
  EXPECT_EQ(ReopenSettings()->GetInt(StoredKeys::GameDay), 1);  // the same day
}

TEST_F(GameAppTest, AStartUpThatCannotLoadATableEndsWithTheFailingFileAndLine) {
  // The test damages a copy, so the shipped package stays intact for the other tests.
  std::filesystem::copy(GAME_CONTENT_DIR, folder_.path() / "content", std::filesystem::copy_options::recursive);
  {
    // Append mode keeps the valid rows and adds one malformed row at the end; binary mode writes
    // the newline unchanged on every platform.
    std::ofstream out(folder_.path() / "content" / "DataTables" / "Staff.txt", std::ios::app | std::ios::binary);
    out << "\tnot-a-number\tbroken\n";
  }
  options_.contentDir = folder_.path() / "content";
  // The broken table does not end the run by itself: the start-up stays in ProcedurePreload until
  // this limit is over, which is why the expected exit code is the time-out.
  options_.startupTimeout = 5;
  {
    // The settings are written before any run has made the data folder, so the test has to make
    // it.
    std::filesystem::create_directories(options_.dataDir);
    auto stored = ReopenSettings();
    // A value other than 0, so that the last check can tell kept progress from a file that was
    // started afresh.
    stored->SetInt(StoredKeys::SceneId, 1);
    stored->SetInt(StoredKeys::Guide, 1);
    stored->Commit();
  }
  GameAppResult r = RunHeadless(options_);
  EXPECT_EQ(r.exitCode, GameAppResult::kStartupTimedOut);
  EXPECT_FALSE(r.reachedGameMain);
  EXPECT_EQ(r.steps.back(), "ProcedurePreload");
  // Exactly one error is wanted, and stopping here also keeps the index below in range.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("Staff.txt"), std::string::npos) << r.errors[0];
  EXPECT_NE(r.errors[0].find("line"), std::string::npos) << r.errors[0];
  EXPECT_TRUE(Printed("it waits in ProcedurePreload"));
  EXPECT_EQ(ReopenSettings()->GetInt(StoredKeys::SceneId), 1);  // the failed start forgot nothing
}

TEST_F(GameAppTest, MalformedDesignDataIsReportedOnceAtStartUpAndSummedUpInOneLine) {
  std::filesystem::copy(GAME_CONTENT_DIR, folder_.path() / "content", std::filesystem::copy_options::recursive);
  {
    // The expected column is that of the second comma: in the second line, two spaces and {"Id":
    // 1, fill columns 1 to 11, so the surplus comma stands at column 12.
    std::ofstream(folder_.path() / "content" / "GameData" / "ToastData.json", std::ios::binary) << "{\"Data\":[\n  {\"Id\": 1,,\n";
    // The colon is missing: {"Data" and the space fill columns 1 to 8, so the bracket at column 9
    // is the first character that cannot follow.
    std::ofstream(folder_.path() / "content" / "Localization" / "Localization.json", std::ios::binary) << "{\"Data\" [";
  }
  options_.contentDir = folder_.path() / "content";
  eng::LogCapture log;
  GameAppResult r = RunHeadless(options_);
  EXPECT_EQ(r.exitCode, GameAppResult::kOk) << "the game runs on with the defaults";
  EXPECT_TRUE(r.reachedGameMain);
  EXPECT_EQ(log.Count("ToastData.json line 2 column 12: "), 1u);
  EXPECT_EQ(log.Count("Localization.json line 1 column 9: "), 1u) << "read at start-up, reported once";

  std::vector<std::string> summaries;
  for (const auto& l : printed_)
    if (l.starts_with("design data: ")) summaries.push_back(l);
  ASSERT_EQ(summaries.size(), 1u);
  // Both errors share the one summary line, Localization first and ToastData after a semicolon,
  // although the files were damaged in the other order.
  EXPECT_TRUE(summaries[0].starts_with("design data: 2 errors (Localization/Localization.json line 1 column 9: "))
      << summaries[0];
  EXPECT_NE(summaries[0].find("; GameData/ToastData.json line 2 column 12: "), std::string::npos) << summaries[0];
}

TEST_F(GameAppTest, AWholePackageSaysItHasNoDesignDataErrors) {
  RunHeadless(options_);
  // std::count compares whole lines, so this asks for exactly one line with this text and nothing
  // added to it.
  EXPECT_EQ(std::count(printed_.begin(), printed_.end(), "design data: no errors"), 1);
}

TEST_F(GameAppTest, ADataFolderThatCannotBeMadeIsASetupError) {
  { std::ofstream(folder_.path() / "a-file") << "x"; }
  // The parent is a regular file, so no directory can be created below it, whatever rights the
  // user has.
  options_.dataDir = folder_.path() / "a-file" / "data";
  GameAppResult r = RunHeadless(options_);
  EXPECT_EQ(r.exitCode, GameAppResult::kSetupFailed);
  EXPECT_FALSE(r.reachedGameMain);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_NE(r.errors[0].find("a-file/data"), std::string::npos) << r.errors[0];
}

TEST_F(GameAppTest, AMissingLauncherIsASetupError) {
  options_.contentDir = folder_.path() / "empty";
  // The folder exists but is empty, so the error has to come from the missing launcher file and
  // not from a missing folder.
  std::filesystem::create_directories(options_.contentDir);
  GameAppResult r = RunHeadless(options_);
  EXPECT_EQ(r.exitCode, GameAppResult::kSetupFailed);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_NE(r.errors[0].find("Launcher.json"), std::string::npos) << r.errors[0];
}

}  // namespace
}  // namespace GF::test
