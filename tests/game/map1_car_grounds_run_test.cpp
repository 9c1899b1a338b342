// Map 1 headless through the whole game with every building bought and staffed and every car
// breaking at each check (advert row 5's chance at 100): for thirty game minutes students drive
// on both car grounds, cars break and the maintainers repair them (the repair guide lets the
// first one go), and no car or student is left stuck, no path fails and no reference is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/stored_settings.hpp"
#include "game/game_app.hpp"
#include "game/map_run_fixture.hpp"
#include "grounds/breakdown/garage.hpp"
#include "grounds/manoeuvre/subject_two.hpp"
#include "grounds/road/subject_three.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"

namespace GF::test {
namespace {

// Plays one long run and watches it from the per-frame callback. The first frame with the map, the
// manager and the anchor points up buys the school, gathers the cars and makes the students; that
// frame and each later one compare every car and student with what was last seen and keep the
// tallies and longest waits. The checks follow once the run has returned, reading those tallies
// and the captured log.
constexpr int kStudents = 40;
constexpr double kSeconds = 1800;
// Longer than any drive, repair or queue of a working ground; a car or student held longer is stuck.
constexpr double kMaxBrokenSeconds = 240, kMaxStateSeconds = 300;

class Map1CarGroundsRun : public ::testing::Test, public MapRunFixture {
 protected:
  // The stored scene index counts from 0, so 0 is map 1.
  void SetUp() override { PrepareRun(0); }
  void TearDown() override { FinishRun(); }
};

// The last seen state of one car. A change of the broken flag restarts the clock and adds to one
// of the two counters, so each breakdown is counted once however many frames it lasts.
struct CarWatch {
  eng::Ref<PracticeCar> car;
  bool broken = false;
  double since = 0;
  int breakdowns = 0, repairs = 0;
};

TEST_F(Map1CarGroundsRun, CarsDriveBreakAndAreRepairedAndNothingIsStuck) {
  options_.seconds = kSeconds;
  std::vector<eng::Ref<Student>> students;
  std::vector<std::pair<State, double>> since;
  std::map<State, int> reached;
  std::vector<CarWatch> cars;
  size_t twoCars = 0, threeCars = 0, maintainers = 0;
  double longestBroken = 0, longestState = 0;
  std::string longestWhat;
  bool made = false, guideDone = false;
  options_.onFrame = [&](eng::World& world) {
    // Frames before the map is up are skipped, so loading time enters no clock.
    if (!Map::Instance || !GameManager::Instance || !MapPoint::Instance) return;
    const double now = world.clock().time;
    if (!made) {
      made = true;
      for (AdsParameter& row : DataManager::Instance().adsParameters)
        if (row.Id == 5) row.Parameter1 = 100;
      // Must come before the lists below are read: the cars and the staff are counted in the
      // school as it stands after the purchases.
      BuyAndHireEverything(*Map::Instance);
      if (SubjectTwo* two = SubjectTwo::Instance)
        for (const eng::Ref<SubjectTwo_Car>& c : two->cars) cars.push_back({eng::Ref<PracticeCar>(c.Get())});
      // Taken before the other ground's cars join the same list, so the subtraction below gives
      // that ground's share: 8 in all less 4 is 4.
      twoCars = cars.size();
      if (SubjectThree* three = SubjectThree::Instance)
        for (const eng::Ref<SubjectThree_Car>& c : three->cars) cars.push_back({eng::Ref<PracticeCar>(c.Get())});
      threeCars = cars.size() - twoCars;
      // An empty station or one without staff fails the test or the cast and is not counted.
      for (const eng::Ref<Equipment>& e : Map::Instance->Equipments)
        if (e && dynamic_cast<Maintainer*>(e->Staff.Get())) ++maintainers;
      for (int i = 0; i < kStudents; ++i) {
        Student* s = MakeTestStudent(world);
        // The student chooses before its state is recorded, so the clock starts from the state
        // that choice leaves. Both lists grow together, and index i means the same student in
        // each.
        s->NextToDo();
        students.emplace_back(s);
        since.emplace_back(s->curState, now);
      }
    }
    guideDone = guideDone || eng::StoredSettings::HasKey(StoredKeys::GuideRepair);
    for (CarWatch& w : cars) {
      PracticeCar* c = w.car.Get();
      if (!c) continue;
      // With frames at 100, 130 and 160 s and a repair first seen at 160, the car adds one
      // breakdown and one repair.
      if (c->breakInfo.IsBreak != w.broken) {
        (c->breakInfo.IsBreak ? w.breakdowns : w.repairs) += 1;
        w.broken = c->breakInfo.IsBreak;
        w.since = now;
      } else if (w.broken) {
        // Measured on every frame the car stays broken, so a car still waiting when the run ends
        // counts too.
        longestBroken = std::max(longestBroken, now - w.since);
      }
    }
    for (size_t i = 0; i < students.size(); ++i) {
      Student* s = students[i].Get();
      if (!s) continue;
      if (s->curState != since[i].first) {
        // Counts entries into a state and not students: one student finishing twice adds two. A
        // state entered and left between two frames is not seen.
        ++reached[s->curState];
        since[i] = {s->curState, now};
      } else if (now - since[i].second > longestState) {
        longestState = now - since[i].second;
        longestWhat = std::string(RowOf(s->curState).name);
      }
    }
  };
  std::vector<std::string> bad;
  eng::LogCapture log;
  GameAppResult result = PlayHeadless(&bad);
  EXPECT_EQ(result.exitCode, GameAppResult::kOk);
  // Without the set-up the lists are empty and the longest waits stay 0, which would pass the
  // limits below.
  ASSERT_TRUE(made);
  EXPECT_EQ(twoCars, 4u);
  EXPECT_EQ(threeCars, 4u);
  EXPECT_EQ(maintainers, 2u) << "the chair and the upkeep bay";
  EXPECT_GE(reached[State::SubjectTwoComplete], 20);
  EXPECT_GE(reached[State::SubjectThreeComplete], 20);
  int breakdowns = 0, repairs = 0;
  for (const CarWatch& w : cars) {
    breakdowns += w.breakdowns;
    repairs += w.repairs;
    // Every car is reached by a maintainer from the garage.
    EXPECT_GE(w.repairs, 1) << (w.car ? w.car->gameObject().Path() : std::string("a car")) << " was never repaired";
  }
  // Eight is the four cars of each ground, once each.
  EXPECT_GE(breakdowns, 8) << "every car breaks at its first check";
  // With 20 breakdowns at least 16 repairs are needed.
  EXPECT_GE(repairs, breakdowns - 4) << "at most the cap is still waiting at the end";
  // With four breakdowns or fewer the line above would accept no repair at all; this one does not.
  EXPECT_GT(repairs, 0);
  EXPECT_LE(longestBroken, kMaxBrokenSeconds) << "a broken car waited that long for a maintainer";
  EXPECT_LE(longestState, kMaxStateSeconds) << longestWhat;
  EXPECT_TRUE(guideDone) << "the repair guide released the first ring";
  EXPECT_EQ(log.Count("no path"), 0u);
  EXPECT_EQ(log.Count("off graph"), 0u);
  EXPECT_EQ(log.Count("the car ground needs"), 0u) << "the shipped road, gate and route lists load";
  EXPECT_EQ(log.Count("has no audio source"), 0u) << "the cars' engine sounds play";
  EXPECT_EQ(log.Count("no facility takes"), 0u) << "both car grounds take their students";
  for (const std::string& line : bad) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace GF::test
