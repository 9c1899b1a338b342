// The start-up procedures from Launch to GameMain, map switches through "Temp", and a start-up
// that cannot finish.
#include <gtest/gtest.h>

#include <fstream>

#include "data/store/stored_keys.hpp"
#include "data/tables/dr_scene.hpp"
#include "data/text/localization.hpp"
#include "data/util/design_data_report.hpp"
#include "framework/startup_fixture.hpp"

namespace GF::test {
namespace {

using Steps = std::vector<std::string>;

// Steps the start-up state machine frame by frame in a test world and checks the procedures
// entered, the scenes loaded, the stored settings and the log. A typical test builds the launcher,
// runs until a chosen procedure is current, then acts and runs on. The fixture's observers fill
// steps_ and loadedScenes_ from the first frame, so tests about a later map switch clear them
// before asking for it. A test that checks start-up log lines opens its LogCapture before
// BuildLauncher(). FailingContentTest runs the same chain on a copy of the content that each test
// damages before the launcher is built.
TEST_F(StartupTest, FirstStartRunsFromLaunchToGameMain) {
  eng::LogCapture log;
  BuildLauncher();
  ASSERT_TRUE(RunToGameMain()) << "stuck in " << Fsm().Current()->Name();
  EXPECT_EQ(steps_, (Steps{"ProcedureLaunch", "ProcedureSplash", "ProcedureInitResources", "ProcedurePreload",
                          "ProcedureChangeScene", "ProcedureGameMain"}));
  // This is a row of the scene table, not a map index: with nothing stored the index is 0, which
  // becomes row 2, "Map1", while Client::SceneIndex stays 0.
  EXPECT_EQ(Fsm().GetInt("NextSceneId"), 2);
  EXPECT_EQ(LoadedScenes(), (Steps{"Map1"}));
  EXPECT_EQ(Client::SceneIndex, 0);
  EXPECT_EQ(listener_->Count("InitOver"), 1u);
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::GameDay), 1);
  EXPECT_EQ(Client::Day, 1);
  EXPECT_EQ(Client::offlineTime, 0);
  EXPECT_TRUE(log.Contains("Package resource mode detected."));
  EXPECT_TRUE(log.Contains("Init resources complete."));
  EXPECT_TRUE(log.Contains("Load config 'Assets/GameMain/Configs/DefaultConfig.txt' OK."));
  // The prefix counts table lines alone, one for each of ten tables; the configuration's line
  // starts with "Load config".
  EXPECT_EQ(log.Count("Load data table '"), 10u);
  EXPECT_TRUE(log.Contains("Load data table 'Assets/GameMain/DataTables/ExamResult.txt' OK."));
  EXPECT_TRUE(log.Contains("Load scene 'Assets/GameMain/Scenes/Map1.json' OK."));
  EXPECT_TRUE(log.Contains("SDKLog>>>>登入天数:1"));
  const auto* row = GameEntry::DataTable()->GetDataTable<DRScene>()->GetDataRow(2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->AssetName(), "Map1");
}

TEST_F(StartupTest, TheSplashWaitsHalfASecondForTheAppRoot) {
  BuildLauncher();
  ASSERT_TRUE(RunUntil([this] { return In<ProcedureSplash>(); }));
  const double entered = world_->clock().unscaledTime;
  ASSERT_TRUE(RunUntil([this] { return !In<ProcedureSplash>(); }));
  EXPECT_TRUE(Client::IsReady);
  // Time is seen only between frames, so one frame of slack is allowed: at least 0.5 - 1/30, about
  // 0.467 s, must have passed.
  EXPECT_GE(world_->clock().unscaledTime - entered, 0.5 - kFrame);
}

TEST_F(StartupTest, StoredSceneIdChoosesTheSceneRow) {
  // stored is a map index, row the scene-table row it leads to. Index 1 gives row 4 and "Map2"; an
  // absent key and the out-of-range values 7 and -1 all end at row 2, the first map.
  struct Case {
    std::optional<int> stored;
    int row;
    const char* scene;
    int mapIndex;
  } cases[] = {{std::nullopt, 2, "Map1", 0}, {0, 2, "Map1", 0}, {1, 4, "Map2", 1},
               {2, 5, "Map3", 2},           {7, 2, "Map1", 0}, {-1, 2, "Map1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    // Each case needs its own world and an empty settings store. SetUp() installs a new store, so
    // the stored value has to be written after it.
    TearDown();
    SetUp();
    // The nullopt case writes nothing, so the missing key itself is tested and not a stored 0.
    if (c.stored) eng::StoredSettings::SetInt(StoredKeys::SceneId, *c.stored);
    BuildLauncher();
    ASSERT_TRUE(RunToGameMain());
    EXPECT_EQ(Fsm().GetInt("NextSceneId"), c.row);
    EXPECT_EQ(LoadedScenes(), (Steps{c.scene}));
    EXPECT_EQ(Client::SceneIndex, c.mapIndex);
  }
}

TEST_F(StartupTest, SceneRowOfMapIndexAndMapIndexOfSceneName) {
  EXPECT_EQ(ProcedurePreload::SceneRowOfMapIndex(0), 2);
  EXPECT_EQ(ProcedurePreload::SceneRowOfMapIndex(1), 4);
  EXPECT_EQ(ProcedurePreload::SceneRowOfMapIndex(2), 5);
  // An index past the last map falls back to the first map's row.
  EXPECT_EQ(ProcedurePreload::SceneRowOfMapIndex(3), 2);
  EXPECT_EQ(ProcedureChangeScene::SceneIndexOf("Map2", 0), 1);
  // The name need not match exactly: "Map3_Night" still counts as the third map, index 2. The
  // second argument is the current index, handed back when the name belongs to no map, as with
  // "Temp".
  EXPECT_EQ(ProcedureChangeScene::SceneIndexOf("Map3_Night", 0), 2);
  EXPECT_EQ(ProcedureChangeScene::SceneIndexOf("Temp", 1), 1);  // unchanged
}

// A map switch, and an exam start that reloads the map being played, both pass through "Temp".
TEST_F(StartupTest, AMapSwitchRunsThroughTheTransitScene) {
  // The last case asks for row 2 while "Map1" is being played, so it covers the reload of the
  // current map.
  struct Case {
    int row;
    const char* scene;
    int mapIndex;
  } cases[] = {{5, "Map3", 2}, {4, "Map2", 1}, {2, "Map1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    TearDown();
    SetUp();
    BuildLauncher();
    ASSERT_TRUE(RunToGameMain());
    // Both lists still hold the first start, and SetUp() does not empty them between cases, so
    // they are cleared just before the switch.
    steps_.clear();
    loadedScenes_.clear();
    ProcedureGameMain::ChangeScene(c.row);
    // ChangeScene() only leaves a request, so GameMain is still current here. Without the check on
    // steps_ the wait would end at once, before the switch had begun.
    ASSERT_TRUE(RunUntil([this] { return In<ProcedureGameMain>() && !steps_.empty(); }));
    EXPECT_EQ(steps_, (Steps{"ProcedureProChangeScene", "ProcedureChangeScene", "ProcedureGameMain"}));
    EXPECT_EQ(loadedScenes_, (Steps{"Assets/GameMain/Scenes/Temp.json", std::string("Assets/GameMain/Scenes/") + c.scene + ".json"}));
    // Only the target is left, so "Temp" was unloaded again after serving as the step in between.
    EXPECT_EQ(LoadedScenes(), (Steps{c.scene}));
    EXPECT_EQ(Client::SceneIndex, c.mapIndex);
    // One "InitOver" came from the first start and one from the switch.
    EXPECT_EQ(listener_->Count("InitOver"), 2u);
  }
}

// A pause while the loading window shows (the map not yet read) must not send the next start
// back to map 1.
TEST_F(StartupTest, APauseBeforeTheMapIsChosenKeepsTheStoredMap) {
  eng::StoredSettings::SetInt(StoredKeys::SceneId, 2);
  eng::StoredSettings::SetInt(StoredKeys::Guide, 1);  // tutorial done: the loading window keeps the settings
  BuildLauncher();
  ASSERT_TRUE(RunUntil([this] { return In<ProcedureSplash>(); }));
  // No map has been chosen at this point, so the pause must leave the stored 2 alone and not write
  // the index of a map that was never loaded.
  AppPause::Notify(true);
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::SceneId), 2);
  AppPause::Notify(false);
  ASSERT_TRUE(RunToGameMain());
  EXPECT_EQ(LoadedScenes(), (Steps{"Map3"}));
  // Now the map is loaded, and a pause must give the same stored value from the running game.
  AppPause::Notify(true);
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::SceneId), 2);
}

TEST_F(StartupTest, TwoSwitchRequestsInOneFrameSwitchOnceToTheLast) {
  BuildLauncher();
  ASSERT_TRUE(RunToGameMain());
  loadedScenes_.clear();
  ProcedureGameMain::ChangeScene(4);
  ProcedureGameMain::ChangeScene(5);
  // Both requests are made before this frame, so it sees only the later one. The frame also takes
  // the machine out of GameMain; otherwise the wait below would succeed immediately.
  world_->Step(kFrame);
  ASSERT_TRUE(RunUntil([this] { return In<ProcedureGameMain>(); }));
  EXPECT_EQ(loadedScenes_, (Steps{"Assets/GameMain/Scenes/Temp.json", "Assets/GameMain/Scenes/Map3.json"}));
  EXPECT_EQ(Client::SceneIndex, 2);
}

TEST_F(StartupTest, ASwitchAskedDuringASceneChangeIsDropped) {
  BuildLauncher();
  ASSERT_TRUE(RunToGameMain());
  ProcedureGameMain::ChangeScene(4);
  world_->Step(kFrame);
  ASSERT_TRUE(In<ProcedureProChangeScene>());
  ProcedureGameMain::ChangeScene(5);  // entering GameMain clears it
  ASSERT_TRUE(RunUntil([this] { return In<ProcedureGameMain>(); }));
  // A request takes effect within one frame, as the first one did, so ten quiet frames show that
  // the second was not kept.
  world_->RunFrames(10);
  EXPECT_TRUE(In<ProcedureGameMain>());
  EXPECT_EQ(LoadedScenes(), (Steps{"Map2"}));
  EXPECT_EQ(Client::SceneIndex, 1);
}

TEST_F(StartupTest, ASceneRowThatDoesNotExistIsLoggedAndTheChangeStops) {
  BuildLauncher();
  ASSERT_TRUE(RunToGameMain());
  eng::LogCapture log;
  ProcedureGameMain::ChangeScene(99);
  // The change never completes, so a fixed second of frames is run (30 at 1/30 s) in place of a
  // wait for GameMain.
  world_->RunFrames(30);
  EXPECT_TRUE(In<ProcedureChangeScene>());
  EXPECT_TRUE(log.Contains("Can not load scene '99' from data table."));
  EXPECT_EQ(LoadedScenes(), (Steps{"Temp"}));  // the game stays on the transit scene
}

TEST_F(StartupTest, EditorResourceModeSkipsResourceInitialisation) {
  eng::LogCapture log;
  BuildLauncher(/*editorResourceMode=*/true);
  ASSERT_TRUE(RunToGameMain());
  // ProcedureInitResources is absent: the splash goes straight to the preload.
  EXPECT_EQ(steps_, (Steps{"ProcedureLaunch", "ProcedureSplash", "ProcedurePreload", "ProcedureChangeScene",
                          "ProcedureGameMain"}));
  EXPECT_TRUE(log.Contains("Editor resource mode detected."));
}

TEST_F(StartupTest, AChangeOfSceneRestoresTheNormalGameSpeed) {
  BuildLauncher();
  ASSERT_TRUE(RunToGameMain());
  world_->clock().timeScale = 2;
  ProcedureGameMain::ChangeScene(2);
  // The speed is checked on entering the first procedure of the switch, so it is already back to 1
  // before any scene is loaded.
  ASSERT_TRUE(RunUntil([this] { return In<ProcedureProChangeScene>(); }));
  EXPECT_FLOAT_EQ(world_->clock().timeScale, 1);
}

// Runs the start-up on a private copy of the shipped content, so that a test can damage a file
// without touching the original. Files are changed after SetUp() and before BuildLauncher().
class FailingContentTest : public StartupTest {
 protected:
  void SetUp() override {
    std::filesystem::copy(GAME_CONTENT_DIR, folder_.path() / "content", std::filesystem::copy_options::recursive);
    // The base SetUp() points both the global path and the new world at the shipped content, so
    // the two redirections must follow it.
    StartupTest::SetUp();
    UseContent(folder_.path() / "content");
    world_->contentDir = eng::Paths::ContentDir();
  }
  // Appends to the copied file; binary mode keeps the line end a single "\n" on every platform.
  void AppendLine(const std::string& relative, const std::string& line) {
    std::ofstream out(folder_.path() / "content" / relative, std::ios::app | std::ios::binary);
    out << line << "\n";
  }
  eng::test::TempFolder folder_;
};

TEST_F(FailingContentTest, AFailedTableKeepsThePreloadWaitingAndIsReported) {
  AppendLine("DataTables/Building.txt", "\tnot-a-number\tBroken");
  eng::LogCapture log;
  BuildLauncher();
  ASSERT_TRUE(RunUntil([this] { return In<ProcedurePreload>(); }));
  // Ten seconds of frames, to show that the preload is held back and not merely slow.
  world_->RunFrames(300);
  EXPECT_TRUE(In<ProcedurePreload>());
  auto* preload = Fsm().Get<ProcedurePreload>();
  ASSERT_EQ(preload->Failures().size(), 1u);
  const auto& failure = preload->Failures().front();
  EXPECT_EQ(failure.assetName, "Assets/GameMain/DataTables/Building.txt");
  EXPECT_NE(failure.errorMessage.find("Building.txt"), std::string::npos) << failure.errorMessage;
  EXPECT_NE(failure.errorMessage.find("line"), std::string::npos) << failure.errorMessage;
  // A flag turns true only when its asset has loaded. The broken table's flag stays false and
  // holds the procedure, while the other tables still load.
  EXPECT_FALSE(preload->m_LoadedFlag.at("Assets/GameMain/DataTables/Building.txt"));
  EXPECT_TRUE(preload->m_LoadedFlag.at("Assets/GameMain/DataTables/Scene.txt"));
  EXPECT_TRUE(log.Contains("Can not load data table 'GF.DRBuilding' from 'Assets/GameMain/DataTables/Building.txt' "
                           "with error message '"));
  EXPECT_EQ(listener_->Count("InitOver"), 0u);
  EXPECT_EQ(LoadedScenes(), Steps{});
}

TEST_F(FailingContentTest, AMalformedConfigurationIsReportedWithItsLine) {
  AppendLine("Configs/DefaultConfig.txt", "no tabs on this line");
  eng::LogCapture log;
  BuildLauncher();
  world_->RunFrames(120);
  EXPECT_TRUE(In<ProcedurePreload>());
  EXPECT_TRUE(log.Contains("Can not load config 'DefaultConfig' from 'Assets/GameMain/Configs/DefaultConfig.txt'"));
  // The appended line is the fifth of the file, so the report points at the damaged line.
  EXPECT_TRUE(log.Contains("line 5"));
}

TEST_F(FailingContentTest, AMalformedLocalisationFileIsReportedAtStartUpOnceNotAtTheFirstLookUp) {
  { std::ofstream(folder_.path() / "content" / "Localization" / "Localization.json", std::ios::binary) << "{\"Data\" ["; }
  eng::LogCapture log;
  BuildLauncher();
  ASSERT_TRUE(RunUntil([this] { return In<ProcedureSplash>(); }));
  Localization::Reset();  // as if no window had looked a text up yet
  log.Clear();
  ASSERT_TRUE(RunUntil([this] { return In<ProcedurePreload>(); }));
  EXPECT_TRUE(Localization::Loaded()) << "the preload reads the file";
  // In {"Data" [ the bracket is the ninth character, standing where a colon is required, hence
  // column 9.
  EXPECT_EQ(log.Count("Localization.json line 1 column 9: "), 1u);
  // Unlike a failed table, an unreadable localisation file does not hold the preload; look-ups
  // then return an empty text.
  ASSERT_TRUE(RunToGameMain());
  EXPECT_EQ(Localization::GetValue("93030"), "");
  EXPECT_EQ(log.Count("Localization.json line 1 column 9: "), 1u) << "reported once";
  EXPECT_EQ(DesignDataReport::Errors().size(), 1u);
}

TEST_F(FailingContentTest, AMissingMapSceneLeavesTheChangeWaiting) {
  // "Map1" is the scene of row 2, the one chosen when no map is stored.
  std::filesystem::remove(folder_.path() / "content" / "Scenes" / "Map1.json");
  eng::LogCapture log;
  BuildLauncher();
  ASSERT_TRUE(RunUntil([this] { return In<ProcedureChangeScene>(); }));
  world_->RunFrames(60);
  EXPECT_TRUE(In<ProcedureChangeScene>());
  EXPECT_TRUE(log.Contains("Load scene 'Assets/GameMain/Scenes/Map1.json' failure, error message '"));
}

}  // namespace
}  // namespace GF::test
