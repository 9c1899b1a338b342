// DataManager on the small fixture package: task lists merged with stored progress, the
// game-data look-ups, and staff names.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "data/data_test_env.hpp"
#include "data/records/data_manager.hpp"
#include "data/store/player_data.hpp"
#include "data/store/serialization.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/util/design_data_report.hpp"
#include "data/util/package_files.hpp"
#include "engine/core/log.hpp"

namespace {

using GF::DataManager;
using GF::Serialization;
using GF::TaskData;

// Runs DataManager against the fixture tables and game-data files and checks what it holds in
// memory, what it writes back to the stored settings and what it logs. A test that needs earlier
// progress or a damaged package prepares it first and then calls Init, because Init is where both
// are read. Look-ups come after that, with UseMap switching the current map between them.
// googletest builds a new fixture object for each test, so tables_ and the in-memory settings
// start afresh, and a restart is played by building a second DataManager over the same settings.
class DataManagerTest : public datatest::DataTest {
 protected:
  // The base SetUp has to come first, since it installs the in-memory settings and the fake
  // device. A table that fails to load is a fatal failure here, so googletest skips the test body
  // instead of running it on missing tables.
  void SetUp() override {
    DataTest::SetUp();
    for (const char* t : {"Map1Task", "Map2Task", "Map3Task"}) ASSERT_TRUE(tables_.LoadFromFile(t).ok) << t;
  }
  // Plays the part of an earlier session: call it before Init, which reads the list under this key
  // and then overwrites it.
  void StoreTasks(const std::string& key, std::vector<TaskData> tasks) {
    GF::StoredJson::Write(key, Serialization<TaskData>(std::move(tasks)));
  }
  // Returns an empty list both for a missing key and for text that cannot be read. A test that
  // must tell an empty list from an absent one has to ask HasKey as well.
  std::vector<TaskData> Stored(const std::string& key) {
    return GF::StoredJson::Read<Serialization<TaskData>>(key).value_or(Serialization<TaskData>{}).Data;
  }
  GF::DataTableManager tables_{datatest::FixtureDir()};
};

TEST_F(DataManagerTest, FirstStartBuildsTasksFromTablesAndStoresAllThreeLists) {
  DataManager dm;
  // No progress is stored yet, so each list comes from its table alone. Index counts from 1 while
  // the vector counts from 0, which is why position 2 holds the task with Index 3.
  dm.Init(tables_);
  ASSERT_EQ(dm.map1taskDatas.size(), 3u);
  EXPECT_EQ(dm.map1taskDatas[2].Index, 3);
  EXPECT_EQ(dm.map1taskDatas[2].Target, "Clerk");
  EXPECT_EQ(dm.map1taskDatas[2].Eid, "Desk");
  EXPECT_FALSE(dm.map1taskDatas[2].IsComplete);
  EXPECT_EQ(dm.map2taskDatas.size(), 2u);
  EXPECT_EQ(dm.map3taskDatas.size(), 1u);
  // Init saves the lists even when there was nothing to merge, so all three keys exist after the
  // first start.
  for (const std::string* key : {&GF::PlayerData::Map1TaskData, &GF::PlayerData::Map2TaskData, &GF::PlayerData::Map3TaskData})
    EXPECT_TRUE(eng::StoredSettings::HasKey(*key)) << *key;
  EXPECT_EQ(Stored(GF::PlayerData::Map1TaskData).size(), 3u);
}

TEST_F(DataManagerTest, StoredProgressGivesOnlyTheCompletionFlag) {
  // Index is what ties a stored task to its table row. Index 3 matches the third row, and the text
  // and reward set here differ from the table on purpose, to show that neither is copied over.
  TaskData saved;
  saved.Index = 3;
  saved.IsComplete = true;
  saved.Des1 = "an old text";
  saved.RewardValue = 999999;
  TaskData gone;
  // No table row has Index 42, so this entry must vanish from memory and from the list saved back.
  gone.Index = 42;
  gone.IsComplete = true;
  StoreTasks(GF::PlayerData::Map1TaskData, {saved, gone});

  DataManager dm;
  dm.Init(tables_);
  EXPECT_TRUE(dm.map1taskDatas[2].IsComplete);
  EXPECT_EQ(dm.map1taskDatas[2].Des1, "Hire a clerk") << "texts come from the table";
  EXPECT_EQ(dm.map1taskDatas[2].RewardValue, 300);
  EXPECT_FALSE(dm.map1taskDatas[0].IsComplete);

  std::vector<TaskData> after = Stored(GF::PlayerData::Map1TaskData);
  ASSERT_EQ(after.size(), 3u) << "the task no longer in the table is dropped";
  EXPECT_TRUE(after[2].IsComplete);
}

TEST_F(DataManagerTest, UnreadableStoredProgressIsLoggedAndTreatedAsAbsent) {
  // The string "yes" stands where a bool is expected. That one member makes the whole stored list
  // unreadable, so task 1 starts as not complete.
  eng::StoredSettings::SetString(GF::PlayerData::Map2TaskData, R"({"Data":[{"Index":1,"IsComplete":"yes"}]})");
  eng::LogCapture log;
  DataManager dm;
  dm.Init(tables_);
  EXPECT_TRUE(log.Contains("Map2TaskData"));
  EXPECT_FALSE(dm.map2taskDatas[0].IsComplete);
  EXPECT_EQ(dm.map1taskDatas.size(), 3u) << "the other maps load normally";
}

TEST_F(DataManagerTest, InitTwiceKeepsOneCopyOfEveryTask) {
  DataManager dm;
  dm.Init(tables_);
  // Capturing starts after the first Init, so the message checked below can come only from the
  // second call.
  eng::LogCapture log;
  dm.Init(tables_);
  EXPECT_EQ(dm.map1taskDatas.size(), 3u);
  EXPECT_EQ(Stored(GF::PlayerData::Map1TaskData).size(), 3u);
  EXPECT_TRUE(log.Contains("DataManager.Init was called again"));
}

TEST_F(DataManagerTest, InitWithMissingTablesStillRunsOnce) {
  // Built without any LoadFromFile call, so this manager knows the folder but holds no tables.
  GF::DataTableManager empty{datatest::FixtureDir()};
  DataManager dm;
  eng::LogCapture log;
  dm.Init(empty);
  EXPECT_TRUE(log.Contains("'Map1Task' is not loaded"));
  EXPECT_TRUE(dm.map1taskDatas.empty());
  EXPECT_EQ(dm.GetAdsParameter(5)->Parameter1, 20) << "the files are read anyway";
  // The first call counts as the one run even though its tables were missing. Passing loaded
  // tables afterwards does not fill the lists, so tables must be loaded before Init.
  dm.Init(tables_);
  EXPECT_TRUE(dm.map1taskDatas.empty()) << "a second Init does nothing";
}

TEST_F(DataManagerTest, CurrentMapChoosesTheTaskListAndStarThresholds) {
  DataManager dm;
  dm.Init(tables_);
  // Map indices count from 0, so 2 selects map3taskDatas. The switch takes effect on the next call
  // without another Init.
  UseMap(2);
  // Comparing addresses proves that GetAllTask returns the member list itself and not a copy, so a
  // change made through it would reach the manager's own data.
  EXPECT_EQ(&dm.GetAllTask(), &dm.map3taskDatas);
  EXPECT_EQ(dm.GetTaskData(0)->Des1, "Map three only");
  // GetTaskData takes a position in the current list, and past the end it gives null. The third
  // map has one task, so position 1 is already outside.
  EXPECT_EQ(dm.GetTaskData(1), nullptr);
  EXPECT_EQ(dm.GetMapExp(), std::vector<float>{40});
  UseMap(1);
  EXPECT_EQ(dm.GetMapExp(), (std::vector<float>{30, 90}));
  UseMap(0);
  EXPECT_EQ(&dm.GetAllTask(), &dm.map1taskDatas);
  // An index without a map gives an empty threshold list, not that of another map.
  UseMap(5);
  EXPECT_TRUE(dm.GetMapExp().empty());
}

TEST_F(DataManagerTest, GameDataLookUpsTakeTheFirstMatch) {
  DataManager dm;
  dm.Init(tables_);
  EXPECT_EQ(dm.config.AdsDelay, 4);
  EXPECT_FALSE(dm.config.GodManTips);
  EXPECT_EQ(dm.config.TuhaoInterval, 120) << "left out of the file";
  EXPECT_EQ(dm.GetAdsParameter(1)->Parameter1, 3) << "first row of id 1";
  EXPECT_FLOAT_EQ(dm.GetAdsParameter(1)->Parameter(2), 2.5f);
  // An unknown id gives a null pointer, so callers must check before they dereference. The event
  // and daily look-ups below follow the same rule.
  EXPECT_EQ(dm.GetAdsParameter(21), nullptr);
  EXPECT_EQ(dm.GetNormalEventData("4")->Params, (std::vector<float>{3, 500}));
  EXPECT_FALSE(dm.GetNormalEventData("4")->NeedShow);
  EXPECT_EQ(dm.GetNormalEventData("1")->DailyLimit, 5);
  EXPECT_EQ(dm.GetNormalEventData("9"), nullptr);
  EXPECT_EQ(dm.GetDailyData(1)->RewardNumber, 20);
  EXPECT_EQ(dm.GetDailyData(7), nullptr);
  // Builds a player's copy of the daily row with the claimed state passed as the second argument;
  // the row from the file is the source of the rest.
  EXPECT_EQ(GF::DailyData(*dm.GetDailyData(1), 1).IsGet, 1);
  EXPECT_EQ(dm.localNotificationDatas.at(0).Times, 1);
  // The pick is random, so either fixture row is accepted and the test does not depend on the
  // seed.
  const GF::PickEventData* pick = dm.GetPickEventData();
  ASSERT_NE(pick, nullptr);
  EXPECT_TRUE(pick->ObjId == "box" || pick->ObjId == "bag");
  EXPECT_EQ(pick->RewardAdsDoubled, 1);
}

// A member a game-data file leaves out keeps the record's default.
TEST_F(DataManagerTest, OmittedMembersKeepTheirDefaults) {
  // An empty object names no member at all, so each value checked below is the default of the
  // record itself.
  const GF::Config c = GF::FromJsonValue<GF::Config>(eng::Json::object());
  EXPECT_EQ(c.AdsDelay, 3);
  EXPECT_EQ(c.FiveStaff, 3);
  EXPECT_TRUE(c.GodManTips);
  EXPECT_FALSE(c.ShowAllAdsPosition);
  EXPECT_FALSE(c.ButtonNeedGray);
  EXPECT_EQ(c.TuhaoInterval, 120);
  EXPECT_EQ(c.ExamTaskDelay, 30);
  for (const auto* list : {&c.MiniGameLevelID, &c.ExamScore, &c.ExamParam, &c.DelayAdsParam}) EXPECT_TRUE(list->empty());
  for (const auto* list : {&c.Map1Exp, &c.Map2Exp, &c.Map3Exp}) EXPECT_TRUE(list->empty());

  const auto e = GF::FromJsonValue<GF::NormalEventData>(eng::Json{{"EventId", "2"}});
  EXPECT_EQ(e.DailyLimit, 5);
  EXPECT_FLOAT_EQ(e.EventIntervalTime, 60);
  EXPECT_FLOAT_EQ(e.Probability, 0.5f);
  EXPECT_EQ(e.RewardType, 0);
  EXPECT_FLOAT_EQ(e.RewardNumber, 0);
  EXPECT_TRUE(e.NeedShow);
  EXPECT_TRUE(e.Params.empty());
  EXPECT_TRUE(e.Title.empty() && e.Des.empty() && e.BtnIcon.empty() && e.InfoIcon.empty());

  const auto p = GF::FromJsonValue<GF::PickEventData>(eng::Json{{"EventId", "1"}});
  EXPECT_EQ(p.RewardType, 0);
  EXPECT_FLOAT_EQ(p.RewardNumber, 0);
  EXPECT_FLOAT_EQ(p.RewardAdsDoubled, 1);

  const auto n = GF::FromJsonValue<GF::LocalNotificationData>(eng::Json{{"MSG", "hi"}});
  EXPECT_EQ(n.Times, 1);

  const auto a = GF::FromJsonValue<GF::AdsParameter>(eng::Json{{"Id", 9}, {"Parameter6", 3}});
  EXPECT_FLOAT_EQ(a.Parameter(6), 3);
  // Parameter(k) counts from 1 and matches the member names, so "Parameter6" is read with k = 6.
  // The other eleven must stay 0, which would show a value landing in the wrong slot.
  for (int k = 1; k <= 12; ++k) {
    if (k != 6) {
      EXPECT_FLOAT_EQ(a.Parameter(k), 0) << k;
    }
  }
}

TEST_F(DataManagerTest, SpeechBubbles) {
  DataManager dm;
  dm.Init(tables_);
  // Speaking depends on a random draw, so one call could pass by luck; twenty calls make a wrongly
  // skipped text likely to show.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(dm.GetToastMsg(1), "饿了") << "probability 1 always speaks";
  EXPECT_EQ(dm.GetToastMsg(3), "") << "no texts";
  EXPECT_EQ(dm.GetToastMsg(77), "") << "no row";
}

TEST_F(DataManagerTest, MissingGameDataFileLogsItsPathAndKeepsDefaults) {
  std::filesystem::path root = TempDir();
  std::filesystem::create_directories(root / "GameData");
  std::filesystem::copy(datatest::FixtureDir() / "GameData" / "Daily.json", root / "GameData" / "Daily.json");
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it. The text breaks off after 20 characters, and the parser reports the position just
    // past them, column 21.
    std::ofstream(root / "GameData" / "PickEvent.json") << R"({"Data":[{"EventId":)";
  }
  eng::LogCapture log;
  GF::GameDataFiles files = GF::GameDataFiles::Load(root);
  EXPECT_TRUE(log.Contains("error : " + (root / "GameData" / "Config.json").string()));
  EXPECT_TRUE(log.Contains((root / "GameData" / "PickEvent.json").string() + " line 1 column 21: "));
  EXPECT_EQ(files.dailyDatas.size(), 2u);
  EXPECT_EQ(files.config.TuhaoInterval, 120);
  EXPECT_TRUE(files.pickEventDatas.empty());
  EXPECT_EQ(files.errors.size(), 7u);
}

TEST_F(DataManagerTest, AMalformedGameDataFileIsAnErrorWithLineAndColumnReportedOnceAtInit) {
  std::filesystem::path root = TempDir();
  // The whole fixture folder is copied so that two files can be overwritten without touching the
  // shared fixtures.
  std::filesystem::copy(datatest::FixtureDir() / "GameData", root / "GameData", std::filesystem::copy_options::recursive);
  {
    std::ofstream(root / "GameData" / "Config.json", std::ios::binary) << "{\n  \"TuhaoInterval\": 5,\n    ,\n}\n";
    // This is well-formed JSON with a value of the wrong type, so the error names the member path
    // instead of a line and column.
    std::ofstream(root / "GameData" / "Daily.json", std::ios::binary) << R"({"Data":[{"RewardNumber":"lots"}]})";
  }
  std::vector<std::pair<eng::LogLevel, std::string>> lines;
  auto previous = eng::Log::SetSink([&](eng::LogLevel level, std::string_view text) { lines.emplace_back(level, text); });
  DataManager dm;
  dm.Init(tables_, root);
  dm.Init(tables_, root);  // a second call reads nothing and reports nothing again
  // The sink holds a reference to lines, so it must be replaced before that vector goes away, and
  // before the first ASSERT, which could leave the test early.
  eng::Log::SetSink(std::move(previous));

  std::vector<std::string> errors;
  for (const auto& [level, text] : lines)
    if (level >= eng::LogLevel::Error) errors.push_back(text);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], (root / "GameData" / "Daily.json").string() +
                           ": Data[0].RewardNumber: expected a number, found string");
  EXPECT_TRUE(errors[1].starts_with((root / "GameData" / "Config.json").string() + " line 3 column 5: ")) << errors[1];

  EXPECT_EQ(dm.config.TuhaoInterval, 120) << "the defaults stay";
  EXPECT_TRUE(dm.dailyDatas.empty());
  EXPECT_EQ(dm.toastDatas.size(), GF::GameDataFiles::Load(datatest::FixtureDir()).toastDatas.size()) << "the rest loads";
  // The report names files relative to the package folder, while the log lines above carry the
  // full path.
  const auto& report = GF::DesignDataReport::Errors();
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0], "GameData/Daily.json: Data[0].RewardNumber: expected a number, found string");
  EXPECT_TRUE(report[1].starts_with("GameData/Config.json line 3 column 5: ")) << report[1];
  EXPECT_EQ(GF::DesignDataReport::Summary(), "design data: 2 errors (" + report[0] + "; " + report[1] + ")");
}

TEST(DesignDataPositions, LineAndColumnOfTheParsersBytePosition) {
  struct Case {
    const char* text;
    size_t byte;  // 1-based, as the parser reports it
    // Columns count characters, not bytes. In the quoted Chinese text each of the two characters
    // takes three bytes, so byte 8, the closing quote, is column 4. A byte order mark is not
    // counted, and a byte past the end, such as 9 in "ab", is held to the column after the last
    // character.
    int line, column;
  } cases[] = {{"{", 1, 1, 1},           {"ab\ncd", 4, 2, 1},      {"ab\ncd", 5, 2, 2},
               {"ab\r\ncd", 6, 2, 2},    {"ab", 9, 1, 3},           {"\"驾校\",", 8, 1, 4},
               {"\xEF\xBB\xBF{", 4, 1, 1}, {"", 0, 1, 1}};
  for (const Case& c : cases) {
    GF::TextPosition at = GF::PositionOfByte(c.text, c.byte);
    EXPECT_EQ(at.line, c.line) << c.text << " byte " << c.byte;
    EXPECT_EQ(at.column, c.column) << c.text << " byte " << c.byte;
  }
}

TEST_F(DataManagerTest, StaffNamesAreUniqueByListAndSurviveARestart) {
  std::vector<std::string> handedOut;
  {
    DataManager dm;
    dm.Init(tables_);
    // Two family names and three male endings give at most six names. This test draws five in all,
    // and a seventh would have to repeat one.
    for (int i = 0; i < 3; ++i) {
      std::string name = dm.GetNpcName(1);
      EXPECT_TRUE(name.ends_with("Wei") || name.ends_with("Qiang") || name.ends_with("Jun")) << name;
      handedOut.push_back(name);
    }
    std::string female = dm.GetNpcName(2);
    EXPECT_TRUE(female.ends_with("Fang") || female.ends_with("Min")) << female;
    handedOut.push_back(female);
  }
  DataManager restarted;
  restarted.Init(tables_);
  // The used names come back from the settings in the order they were handed out.
  EXPECT_EQ(restarted.UsedNpcNames(), handedOut);
  for (int i = 0; i < 2; ++i) {
    std::string name = restarted.GetNpcName(1);
    EXPECT_EQ(std::count(handedOut.begin(), handedOut.end(), name), 0) << name;
    handedOut.push_back(name);
  }
  restarted.RemoveNpcName(handedOut[0]);
  EXPECT_FALSE(restarted.CheckHasNpcName(handedOut[0]));
  eng::LogCapture log;
  // Removing a name that is not in use is logged and does nothing worse.
  restarted.RemoveNpcName("Nobody");
  EXPECT_TRUE(log.Contains("SDKLog>>>>not found staff name byNobody"));
}

TEST_F(DataManagerTest, NameDrawsEndWhenEveryNameIsTaken) {
  DataManager dm;
  dm.Init(tables_);
  // 2 family names x 2 female names: four free names, then the lists are used up.
  std::set<std::string> names;
  for (int i = 0; i < 4; ++i) names.insert(dm.GetNpcName(2));
  EXPECT_EQ(names.size(), 4u) << "the search finds the last free names";
  eng::LogCapture log;
  std::string fifth = dm.GetNpcName(2);
  // Running out does not fail or return an empty name; the caller gets a duplicate and the log
  // says so.
  EXPECT_TRUE(names.count(fifth)) << "a name in use, handed out again";
  EXPECT_TRUE(log.Contains("every staff name is in use"));
  // The duplicate is recorded too, so four different names fill five entries and the list may hold
  // a name twice.
  EXPECT_EQ(dm.UsedNpcNames().size(), 5u);
}

}  // namespace
