// Seeded play-throughs of the shipped maps by the scenario runner: each map built by a sensible
// player from an empty store matches its golden summary with every invariant kept; a scenario
// played twice leaves the same summary and the same store; coarse frames and a doubled time
// scale keep the invariants and earn about as much; bad scenarios and damaged starting stores
// are named and survived.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/records/data_manager.hpp"
#include "game/scenario_runner.hpp"

namespace GF::test {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

class ScenarioRun : public ::testing::Test, public ScenarioRunner {};

// ---- golden runs -------------------------------------------------------------------------

class GoldenRun : public ::testing::TestWithParam<int>, public ScenarioRunner {};

TEST_P(GoldenRun, ASensiblePlayerBuildsTheSchoolAsTheGoldenSummarySaysAndNothingBreaks) {
  const std::string name = "map" + std::to_string(GetParam());
  Scenario s = LoadScenario(ScenarioDir() / (name + ".json"));
  // BALANCE_MINUTES=n plays that long in coarse frames and prints the balance instead (the
  // numbers of a whole climb to five stars, too long for every run).
  const char* balance = std::getenv("BALANCE_MINUTES");
  if (balance) {
    s.minutes = std::atof(balance);
    s.frameSeconds = 1.0 / 3.0;
  }
  const ScenarioResult r = PlayScenario(s);
  if (balance) {
    std::printf("%s\nbalance of %s: %s\n", r.summaryText.c_str(), name.c_str(), r.summary["balance"].dump(1).c_str());
    EXPECT_EQ(r.faults, std::vector<std::string>{}) << Joined(r.faults);
    GTEST_SKIP() << "balance run; the golden file is not compared";
  }
  ASSERT_EQ(r.app.exitCode, GameAppResult::kOk);
  EXPECT_EQ(r.errors, std::vector<std::string>{});
  EXPECT_EQ(r.faults, std::vector<std::string>{}) << Joined(r.faults);
  EXPECT_GT(r.summary["invariant checks"].get<int>(), static_cast<int>(s.minutes * 60) - 2);
  const std::string diff = CompareWithGolden(r.summaryText, name);
  EXPECT_EQ(diff, "") << diff;
}

INSTANTIATE_TEST_SUITE_P(Maps, GoldenRun, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Map" + std::to_string(info.param); });

// ---- determinism -------------------------------------------------------------------------

constexpr const char* kShortRun = R"({
  "name": "short run",
  "seed": 77,
  "map": 2,
  "minutes": 8,
  "player": "sensible",
  "store": {"GUIDE": 1, "Money": 20000}
})";

TEST_F(ScenarioRun, TheSameScenarioTwiceLeavesTheSameSummaryAndTheSameStore) {
  const Scenario s = ParseScenario(kShortRun, "short.json");
  const ScenarioResult first = PlayScenario(s, "first");
  const ScenarioResult second = PlayScenario(s, "second");
  ASSERT_EQ(first.app.exitCode, GameAppResult::kOk);
  EXPECT_EQ(first.faults, std::vector<std::string>{}) << Joined(first.faults);
  EXPECT_FALSE(first.summary["player"].empty());
  EXPECT_EQ(first.summaryText, second.summaryText);
  EXPECT_EQ(first.stored, second.stored);
  // A different seed plays differently, so the comparison above can fail.
  Scenario other = s;
  other.seed = 78;
  EXPECT_NE(PlayScenario(other, "third").summaryText, first.summaryText);
}

// Coarse frames and a doubled time scale: the same rules hold and the school earns about as
// much per game minute (within 15 %: the street and the draws go differently; 1 % and 6 % seen).
TEST_F(ScenarioRun, CoarseFramesAndADoubledTimeScaleKeepTheRulesAndTheIncome) {
  Scenario fine = ParseScenario(kShortRun, "short.json");
  fine.minutes = 10;
  Scenario coarse = fine, fast = fine;
  coarse.frameSeconds = 1.0 / 3.0;
  fast.timeScale = 2;
  auto earned = [](const ScenarioResult& r) {
    double spent = 0;
    for (const auto& line : r.summary["player"]) {
      const std::string text = line.get<std::string>();
      spent += std::stod(text.substr(text.rfind(' ') + 1));
    }
    return r.summary["money"].get<double>() - 20000 + spent;
  };
  const ScenarioResult base = PlayScenario(fine, "fine");
  ASSERT_EQ(base.faults, std::vector<std::string>{}) << Joined(base.faults);
  const double income = earned(base);
  ASSERT_GT(income, 0);
  for (const auto& [scenario, data] : {std::pair{coarse, "coarse"}, std::pair{fast, "fast"}}) {
    const ScenarioResult r = PlayScenario(scenario, data);
    EXPECT_EQ(r.app.exitCode, GameAppResult::kOk) << data;
    EXPECT_EQ(r.faults, std::vector<std::string>{}) << data << "\n" << Joined(r.faults);
    EXPECT_NEAR(earned(r), income, 0.15 * income) << data;
    std::printf("earned in %s: %.0f against %.0f at 1/30 s frames\n", data, earned(r), income);
  }
}

// ---- bad input ---------------------------------------------------------------------------

struct BadScenario {
  const char* text;
  const char* error;  // the start of the message
};

TEST(ScenarioFile, AMalformedScenarioIsRefusedWithItsFileAndLine) {
  const BadScenario cases[] = {
      {"{\"seed\": 1,\n \"map\": 4}", "bad.json:2: 'map' is 4, outside 1 to 3"},
      {"{\"map\": 1}", "bad.json:1: no 'seed'"},
      {"{\"seed\": 1, \"map\": 1,\n\n \"speed\": 3}", "bad.json:3: unknown field 'speed'"},
      {"{\"seed\": 1, \"map\": 1,\n \"store\": {\n  \"GUIDE\": 1,\n  \"Gold\": 5}}", "bad.json:4: unknown stored name 'Gold'"},
      {"{\"seed\": 1, \"map\": 1,\n \"store\": {\"Money\": [1]}}", "bad.json:2: stored 'Money' is neither"},
      {"{\"seed\": 1, \"map\": 1, \"script\": [\n {\"at\": 1, \"do\": \"unlock\", \"building\": \"A\"},\n"
       " {\"at\": 2, \"do\": \"dance\"}]}",
       "bad.json:3: unknown action 'dance'"},
      {"{\"seed\": 1, \"map\": 1, \"script\": [\n {\"at\": 5, \"do\": \"hire\", \"piece\": \"p\"},\n\n"
       " {\"at\": 2, \"do\": \"levelup\", \"piece\": \"p\"}]}",
       "bad.json:4: actions are in time order"},
      {"{\"seed\": 1, \"map\": 1, \"script\": [{\"do\": \"levelup\", \"piece\": \"p\"}]}",
       "bad.json:1: an action needs 'at'"},
      {"{\"seed\": 1, \"map\": 1, \"script\": [\n\n  {\"at\": 1, \"do\": \"levelup\"}]}",
       "bad.json:3: 'levelup' needs 'piece'"},
      {"{\"seed\": 1,\n \"map\": 1,,}", "bad.json: "},
  };
  for (const BadScenario& c : cases) {
    try {
      ParseScenario(c.text, "bad.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScenarioError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
}

TEST_F(ScenarioRun, AnActionNamingSomethingTheMapLacksFailsWithItsFileAndLine) {
  const Scenario s = ParseScenario(R"({"seed": 5, "map": 1, "minutes": 0.1, "script": [
    {"at": 0, "do": "unlock", "building": "M1baomingchu"},
    {"at": 1, "do": "unlock", "building": "M9nowhere"},
    {"at": 1, "do": "levelup", "piece": "NoSuchPiece_1"},
    {"at": 2, "do": "hire", "piece": "NoSuchDesk_1", "staff": 3},
    {"at": 2, "do": "hire", "piece": "M1baomingchu_zhuozi0", "staff": 9999}
  ]})",
                                   "names.json");
  const ScenarioResult r = PlayScenario(s);
  const std::vector<std::string> expected = {
      "names.json:3: no building 'M9nowhere' on map 1",
      "names.json:4: no piece 'NoSuchPiece_1' on map 1",
      "names.json:5: no piece 'NoSuchDesk_1' on map 1",
      "names.json:6: no staff row 9999 in DataTables/Staff.txt",
  };
  EXPECT_EQ(r.errors, expected);
  EXPECT_TRUE(r.summary["player"].empty()) << "nothing of a bad script is played";
}

// A starting store with a malformed value plays as a player's damaged store would: one clear
// line naming the key, that value's default, and every other value kept.
struct DamagedStore {
  const char* name;
  const char* value;
  const char* logged;  // a fragment of the line that names it
  const char* also = "";  // further stored values the case needs
  const char* summary = "";  // a summary value that takes its default, and that default
  double fallback = 0;
};

TEST_F(ScenarioRun, AMalformedStartingValueIsLoggedAndDefaultedAndNothingElseIsLost) {
  const DamagedStore cases[] = {
      {"Money", "\"plenty\"", "Map1Money", "", "/money", 1000},
      {"StarCount", "\"three\"", "Map1StarCount", "", "/stars", 0},
      {"StudentData", "\"{not json\"", "Map1StudentData", "\"CurStudentCount\": 3, ", "/students/current", 0},
      {"StudentData", "\"{\\\"Data\\\": [{\\\"Id\\\": 5}]}\"", "Map1StudentData", "\"CurStudentCount\": 1, ",
       "/students/current", 0},
      {"TaskData", "\"[1,2\"", "Map1TaskData"},
  };
  int run = 0;
  for (const DamagedStore& c : cases) {
    const std::string text = std::string(R"({"seed": 9, "map": 1, "minutes": 0.2, "store": {"Diamond": 37, )") +
                             R"("Building.M1baomingchu": 1, )" + c.also + "\"" + c.name + "\": " + c.value + "}}";
    const ScenarioResult r = PlayScenario(ParseScenario(text, "damaged.json"), "run" + std::to_string(run++));
    EXPECT_EQ(r.app.exitCode, GameAppResult::kOk) << c.name;
    EXPECT_EQ(r.errors, std::vector<std::string>{}) << c.name;
    bool named = false;
    for (const auto& line : r.summary["log"]) named = named || line.get<std::string>().find(c.logged) != std::string::npos;
    EXPECT_TRUE(named) << c.name << " is not named in\n" << r.summary["log"].dump(1);
    EXPECT_EQ(r.summary["diamonds"].get<double>(), 37) << c.name;
    if (*c.summary) {
      EXPECT_EQ(r.summary[eng::Json::json_pointer(c.summary)].get<double>(), c.fallback) << c.name;
    }
    EXPECT_TRUE(r.summary["buildings"].contains("M1baomingchu")) << c.name;
    const std::string diamond = r.stored.count("Diamond") ? r.stored.at("Diamond") : "";
    EXPECT_EQ(diamond.substr(diamond.find(' ') + 1), "37") << c.name;
    EXPECT_EQ(r.faults, std::vector<std::string>{}) << c.name << "\n" << Joined(r.faults);
  }
}

// ---- the checker itself ------------------------------------------------------------------

// Each fault planted into a live school once is reported, naming what it is about.
struct Plant {
  const char* what;
  const char* reported;  // a fragment of the fault
  std::function<bool(GameManager&)> plant;  // false while the school has nothing to plant it on
};

TEST_F(ScenarioRun, EveryKindOfFaultPlantedInALiveSchoolIsReported) {
  const Plant plants[] = {
      {"a counter off its list", "temporary students are listed",
       [](GameManager& gm) {
         if (gm.Students.empty()) return false;
         gm.SetCurStudentCount(gm.CurStudentCount() + 5);
         return true;
       }},
      {"a student in two lists", "is listed in Students and in TemporaryStudents",
       [](GameManager& gm) {
         if (gm.Students.empty()) return false;
         gm.TemporaryStudents.push_back(gm.Students.front());
         return true;
       }},
      {"a queue place held twice", "holds two queue places",
       [](GameManager&) {
         Building* office = Map::Instance->FindBuilding("M1baomingchu");
         std::vector<QueueUp>& places = office->QueueUpData;
         for (size_t i = 0; i < places.size(); ++i)
           if (Student* s = places[i].student.GetLive(); s && s->curState == State::Registr_QueueUp)
             for (size_t j = 0; j < places.size(); ++j)
               if (j != i && !places[j].student.GetLive()) {
                 places[j].student = s;
                 return true;
               }
         return false;
       }},
      {"money from nowhere", "money is",
       [](GameManager& gm) {
         gm.SetMoney(gm.Money() + 100);
         return true;
       }},
  };
  const Scenario s = ParseScenario(R"({"seed": 3, "map": 1, "minutes": 2, "player": "sensible"})", "plant.json");
  int run = 0;
  for (const Plant& p : plants) {
    bool planted = false;
    ScenarioHooks hooks;
    hooks.onFrame = [&](eng::World&) {
      if (!planted && GameManager::Instance) planted = p.plant(*GameManager::Instance);
    };
    const ScenarioResult r = PlayScenario(s, "plant" + std::to_string(run++), hooks);
    ASSERT_TRUE(planted) << p.what;
    const std::string faults = Joined(r.faults);
    EXPECT_NE(faults.find(p.reported), std::string::npos) << p.what << ":\n" << faults;
  }
}

}  // namespace
}  // namespace GF::test
