// The student record: its saved form, creation and reset, the graduation mask and the mending
// of a record read back.
#include "simulation/students/student_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/startup/client.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/state.hpp"
#include "support/test_environment.hpp"

namespace GF {
namespace {

TEST(StudentData, SavedMembersInOrderAndReadBack) {
  StudentData d("xueyuannv2_0");
  d.SubjectTwoSpeed = 12.5f;
  d.Gain = 310;
  d.curState = static_cast<int>(State::DoEat);
  d.hasLilun = true;
  eng::Json j = ToJsonValue(d);
  // The keys are gathered in the order in which the object gives them. That order is not
  // alphabetical, so a JSON type that sorts its keys would fail here.
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> order = {"Id",
                                          "Sex",
                                          "Name",
                                          "SubjectOneSpeed",
                                          "SubjectTwoSpeed",
                                          "SubjectThreeSpeed",
                                          "SubjectFourSpeed",
                                          "Period",
                                          "Repletion",
                                          "IsPassSubjectOne",
                                          "IsPassSubjectTwo",
                                          "IsPassSubjectThree",
                                          "IsPassSubjectFour",
                                          "HasPayOne",
                                          "HasPayTwo",
                                          "HasPayThree",
                                          "HasPayFour",
                                          "IsTemporary",
                                          "NeedGain",
                                          "Gain",
                                          "Password",
                                          "curState",
                                          "hasLilun"};
  EXPECT_EQ(keys, order);
  EXPECT_TRUE(j["hasLilun"].is_boolean());
  EXPECT_EQ(j["curState"], 32);
  // Comparing the two texts covers every saved member at once, including the ones this test leaves
  // at their defaults.
  std::optional<StudentData> back = FromJson<StudentData>(ToJson(d), "test");
  ASSERT_TRUE(back);
  EXPECT_EQ(ToJson(*back), ToJson(d));
}

TEST(StudentData, CreationAndResetWithoutAGameManager) {
  StudentData d("xueyuannan1_1");
  EXPECT_EQ(d.Sex, 1);
  EXPECT_EQ(d.Repletion, 50);
  EXPECT_EQ(d.Password, "1111");
  d.SubjectOneSpeed = d.SubjectFourSpeed = 40;
  d.Period = 3;
  d.IsPassSubjectTwo = d.HasPayThree = true;
  d.IsTemporary = true;
  d.Gain = 90;
  d.hasLilun = true;
  d.curState = 11;
  // The reset clears skills, period, satiety and the passed and paid marks. Satiety goes to 0, not
  // back to the 50 of a new student. The id, the earnings, the state, the theory mark and the
  // temporary mark stay.
  d.ResetData();
  EXPECT_EQ(d.SubjectOneSpeed + d.SubjectFourSpeed + d.Period + d.Repletion, 0);
  EXPECT_FALSE(d.IsPassSubjectTwo || d.HasPayThree);
  EXPECT_TRUE(d.IsTemporary && d.hasLilun);
  EXPECT_EQ(d.Gain, 90);
  EXPECT_EQ(d.curState, 11);
  EXPECT_EQ(d.Id, "xueyuannan1_1");
}

TEST(StudentData, SexIsTheNumberAfterTheFirstUnderscore) {
  eng::LogCapture log;
  // The number ends at the next underscore, so a_0_9 gives 0 and not 9. That 0 is a real value,
  // unlike the 0 of an id that cannot be read, and the log tells the two apart.
  const std::pair<const char*, int> ids[] = {{"xueyuannan1_1", 1}, {"a_0_9", 0}, {"nv_12", 12}};
  for (auto [id, sex] : ids) EXPECT_EQ(StudentData::SexOf(id), sex) << id;
  EXPECT_TRUE(log.Lines().empty());
  // A missing underscore, nothing after it and text after it each give 0 and one logged line,
  // hence three lines in all.
  for (const char* bad : {"xueyuannan", "x_", "x_abc"}) EXPECT_EQ(StudentData::SexOf(bad), 0) << bad;
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(StudentData, ARecordReadBackIsMendedFieldByField) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float skill;
    float repletion;
    int state;
    float wantSkill;
    float wantRepletion;
    int wantState;
    size_t lines;
  };
  // Each mended field logs one line, so the last case, with three bad fields, logs three. Satiety
  // is held to 0 to 100, and an unknown state, above or below the known ones, becomes 11. The
  // cases with nan matter because nan compares false with every number, so a plain range check of
  // the form "below 0 or above 100" would let it through.
  const Case cases[] = {
      {"sound", 30, 40, 12, 30, 40, 12, 0},
      {"negative skill", -80, 40, 12, 0, 40, 12, 1},
      {"skill not a number", nan, 40, 12, 0, 40, 12, 1},
      {"satiety above", 30, 130, 12, 30, 100, 12, 1},
      {"satiety below", 30, -4, 12, 30, 0, 12, 1},
      {"state unknown", 30, 40, 73, 30, 40, 11, 1},
      {"all at once", -1, nan, -2, 0, 0, 11, 3},
  };
  for (const Case& c : cases) {
    // A new capture for each case starts the line count at zero.
    eng::LogCapture log;
    // The id has a number after its underscore, as SexOf logs a line for one without and the count
    // of mending lines would no longer fit.
    StudentData d("nan_1");
    d.SubjectThreeSpeed = c.skill;
    d.Repletion = c.repletion;
    d.curState = c.state;
    d.Gain = 77;
    d.Mend("Map1StudentData");
    EXPECT_EQ(d.SubjectThreeSpeed, c.wantSkill) << c.what;
    EXPECT_EQ(d.Repletion, c.wantRepletion) << c.what;
    EXPECT_EQ(d.curState, c.wantState) << c.what;
    // Gain is not among the mended values and has to pass through unchanged.
    EXPECT_EQ(d.Gain, 77) << c.what;
    EXPECT_EQ(log.Lines().size(), c.lines) << c.what;
    for (const std::string& l : log.Lines()) EXPECT_NE(l.find("Map1StudentData"), std::string::npos) << l;
  }
}

TEST(StudentData, GraduationMaskFollowsTheBuiltGrounds) {
  eng::test::UseTestWritableDir();
  // The settings live in memory, so the test neither reads nor leaves stored values on disk.
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  eng::World world;
  world.CreateObject("GameManager")->AddComponent<GameManager>();
  eng::GameObject* mapObject = world.CreateObject("Map");
  world.CreateObject("Buildings")->transform().SetParent(&mapObject->transform());
  Map* map = mapObject->AddComponent<Map>();
  // Replaces the list of the map with one building per row. Clearing it first keeps the grounds of
  // earlier cases out of the mask; their objects stay in the world but no longer in the list.
  auto build = [&](std::vector<std::pair<const char*, int>> rows) {
    map->Buildings.clear();
    for (auto [name, level] : rows) {
      Building* b = world.CreateObject(name)->AddComponent<Building>();
      b->Level = level;
      map->Buildings.emplace_back(b);
    }
  };
  struct Case {
    int map;
    std::vector<std::pair<const char*, int>> rows;
    const char* mask;
  };
  // Digit n of the mask stands for subject n and is 1 when its ground has a level above 0. The
  // second case lists the grounds backwards and leaves two out, yet gives 0101, so the digits
  // follow the names and not the order. Map index 2 gives 1111 with nothing built.
  const Case cases[] = {
      {0, {{"M1kemu1", 1}, {"M1kemu2", 0}, {"M1kemu3", 0}, {"M1kemu4", 0}}, "1000"},
      {0, {{"M1kemu4", 1}, {"M1kemu2", 1}}, "0101"},
      {1, {{"M2kemu1", 1}}, "1000"},
      {1, {{"M2kemu1", 1}, {"M2kemu2", 1}}, "1100"},
      {2, {}, "1111"},
  };
  for (const Case& c : cases) {
    // The index has to be set before the student is created, because the mask is worked out during
    // creation.
    Client::SceneIndex = c.map;
    build(c.rows);
    EXPECT_EQ(StudentData("nan_1").Password, c.mask) << c.map;
  }
  // The index is static and outlives this test, so it is put back for the tests that follow.
  Client::SceneIndex = 0;
}

}  // namespace
}  // namespace GF
