// Map 3 headless through the whole game with every building bought and staffed: twenty students
// choose, walk and train for twenty game minutes. Every practice ground serves, practical groups
// form, no path fails and nobody stays in one state for more than three minutes, except the
// practical ground's waiting for a group, which has no time-out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/game_app.hpp"
#include "game/map_run_fixture.hpp"
#include "grounds/machines/practical_ground.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"

namespace GF::test {
namespace {

constexpr int kStudents = 20;
constexpr double kMaxStateSeconds = 180;

class Map3GroundsRun : public ::testing::Test, public MapRunFixture {
 protected:
  void SetUp() override { PrepareRun(2); }
  void TearDown() override { FinishRun(); }
};

TEST_F(Map3GroundsRun, EveryGroundServesGroupsFormAndNobodyIsStuck) {
  options_.seconds = 1200;
  std::vector<eng::Ref<Student>> students;
  std::vector<std::pair<State, double>> since;
  std::map<State, int> completed;
  int groups = 0;
  bool wasFormed = false, made = false;
  double longest = 0;
  std::string longestWhat;
  options_.onFrame = [&](eng::World& world) {
    if (!Map::Instance || !GameManager::Instance || !MapPoint::Instance) return;
    const double now = world.clock().time;
    if (!made) {
      made = true;
      BuyAndHireEverything(*Map::Instance);
      for (int i = 0; i < kStudents; ++i) {
        Student* s = MakeTestStudent(world);
        s->NextToDo();
        students.emplace_back(s);
        since.emplace_back(s->curState, now);
      }
    }
    if (S3SC* sc = S3SC::Instance) {
      if (sc->_isWork && !wasFormed) ++groups;
      wasFormed = sc->_isWork;
    }
    for (size_t i = 0; i < students.size(); ++i) {
      Student* s = students[i].Get();
      if (!s) continue;
      if (s->curState != since[i].first) {
        ++completed[s->curState];
        since[i] = {s->curState, now};
      } else if (s->curState != State::SC_QueueUp && now - since[i].second > longest) {
        longest = now - since[i].second;
        longestWhat = std::string(RowOf(s->curState).name);
      }
    }
  };
  std::vector<std::string> bad;
  eng::LogCapture log;
  GameAppResult result = PlayHeadless(&bad);
  EXPECT_EQ(result.exitCode, GameAppResult::kOk);
  ASSERT_TRUE(made);
  for (State done : {State::YLJComplete, State::WJJComplete, State::ZTCComplete, State::ZZJComplete, State::SCComplete})
    EXPECT_GT(completed[done], 0) << RowOf(done).name << " never reached";
  EXPECT_GT(groups, 0);
  EXPECT_EQ(log.Count("no path"), 0u);
  EXPECT_LE(longest, kMaxStateSeconds) << longestWhat;
  for (const std::string& line : bad) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace GF::test
