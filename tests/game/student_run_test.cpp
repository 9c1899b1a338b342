// Students on each shipped map, headless through the whole game with every building bought and no
// facility taking them yet (each way in falls back to a new choice): ten students made at birth
// points choose, walk and pause for ten game minutes. Every member of the map's chain is chosen,
// no path fails and nobody stays in one state for more than three minutes (but for the wait for a
// practical group and the car grounds' queues, which have no time-out); a fresh map 2, with
// nothing of its chain built, keeps its students going between idle points.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"
#include "engine/testing/recording_attribution.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/game_app.hpp"
#include "game/map_run_fixture.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/next_to_do.hpp"
#include "simulation/students/student.hpp"
#include "support/temp_folder.hpp"

namespace GF::test {
namespace {

constexpr int kStudents = 10;
constexpr double kMaxStateSeconds = 180;
constexpr bool CarQueue(State s) { return s == State::SubjectTwo_QueueUp || s == State::SubjectThree_QueueUp; }

class StudentRun : public ::testing::TestWithParam<int>, public MapRunFixture {
 protected:
  void SetUp() override { PrepareRun(GetParam()); }
  void TearDown() override { FinishRun(); }

  struct Outcome {
    std::set<State> chosen;
    double longestState = 0;
    std::string longestWhat;
    int pathFailures = 0;
    size_t alive = 0;  // in the last frame played
    int choices = 0;
    int pauses = 0;  // idle pauses begun
  };

  Outcome Play(double seconds, bool buyEverything) {
    Outcome out;
    options_.seconds = seconds;
    std::vector<eng::Ref<Student>> students;
    std::vector<std::pair<State, double>> since;
    std::vector<bool> pausing;
    bool made = false;
    options_.onFrame = [&](eng::World& world) {
      if (!Map::Instance || !GameManager::Instance || !MapPoint::Instance) return;
      double now = world.clock().time;
      if (!made) {
        made = true;
        if (buyEverything) {
          GameManager::Instance->SetMoney(1e9f);
          for (const eng::Ref<Building>& b : Map::Instance->Buildings)
            if (b) b->Unlock();
        }
        for (int i = 0; i < kStudents; ++i) {
          Student* s = MakeTestStudent(world);
          s->NextToDo();
          students.emplace_back(s);
          since.emplace_back(s->curState, now);
          pausing.push_back(false);
        }
      }
      out.alive = 0;
      for (size_t i = 0; i < students.size(); ++i) {
        Student* s = students[i].Get();
        if (!s) continue;
        ++out.alive;
        bool paused = s->idleTween.IsActive();
        if (paused && !pausing[i]) ++out.pauses;
        pausing[i] = paused;
        if (s->curState != since[i].first) {
          if (RowOf(s->curState).role == Role::WayIn || s->curState == State::Go2Idle) {
            out.chosen.insert(s->curState);
            ++out.choices;
          }
          since[i] = {s->curState, now};
        } else if (s->curState != State::SC_QueueUp && !CarQueue(s->curState) && now - since[i].second > out.longestState) {
          // The practical ground's wait for a group of four has no time-out, nor the car grounds'
          // queues (a car of level 1 takes some 80 s a student; a road-test car waits for a coach).
          out.longestState = now - since[i].second;
          out.longestWhat = std::string(RowOf(s->curState).name);
        }
        if (s->_ai && s->_ai->PathFailed()) ++out.pathFailures;
      }
    };
    DataTableManager::Instance().DestroyAllDataTables();
    eng::LogCapture log;  // counts the failed searches
    GameAppResult result = RunHeadless(options_);
    EXPECT_EQ(result.exitCode, GameAppResult::kOk);
    EXPECT_TRUE(made) << "no map with its anchor points was loaded";
    out.pathFailures += static_cast<int>(log.Count("no path"));
    return out;
  }
};

TEST_P(StudentRun, EveryChainMemberIsChosenAndNobodyIsStuck) {
  Outcome out = Play(600, true);
  const Chain& chain = ChainOf(GetParam());
  for (int i = 0; i < chain.count; ++i)
    EXPECT_TRUE(out.chosen.count(chain.members[i].state)) << RowOf(chain.members[i].state).name << " never chosen";
  EXPECT_EQ(out.pathFailures, 0);
  EXPECT_LE(out.longestState, kMaxStateSeconds) << out.longestWhat;
  EXPECT_EQ(out.alive, static_cast<size_t>(kStudents));
}

TEST_P(StudentRun, AFreshMapKeepsItsStudentsGoing) {
  Outcome out = Play(120, false);
  EXPECT_GT(out.pauses, 2 * kStudents);
  EXPECT_EQ(out.pathFailures, 0);
  EXPECT_LE(out.longestState, kMaxStateSeconds) << out.longestWhat;
}

INSTANTIATE_TEST_SUITE_P(Maps, StudentRun, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Map" + std::to_string(info.param + 1); });

}  // namespace
}  // namespace GF::test
