// Whether a task is met, by task type, from the live campus: buildings, pieces across buildings,
// hired staff (a replacement counts once), and the game state's counters.
#include "simulation/state/task_check.hpp"

#include <gtest/gtest.h>

#include "data/records/task_data.hpp"
#include "data/store/stored_values.hpp"
#include "engine/platform/stored_settings.hpp"
#include "simulation/campus_fixture.hpp"
#include "simulation/staff/staff_data.hpp"

namespace GF {
namespace {

// Checks IsCompleted against a campus loaded for the purpose. Settings and staff records are
// stored first, Load then builds the buildings, and hand-made tasks are asked about the result. A
// later hire is stored again and announced by a message, with one frame run before the check.
TaskData Task(int type, std::string target, int level, int number) {
  TaskData t;
  t.TaskType = type;
  t.Target = std::move(target);
  t.Level = level;
  t.Number = number;
  return t;
}

class TaskCheck : public campustest::CampusTest {
 protected:
  // Writes the desk's record under guid plus "CurStaff" and tells nobody. A second call for the
  // same guid reuses the key, so a hire made after Load has to be announced with ChangeStaff.
  void Hire(const std::string& guid, const std::string& type) {
    StaffData d;
    d.ObjName = "qiantai1_1";
    d.Name = DataManager::Instance().GetNpcName(1);
    d.EID = guid;
    d.Type = type;
    StoredJson::Write(guid + "CurStaff", d);
  }
};

TEST_F(TaskCheck, EachTypeComparesItsCountWithTheNumber) {
  // Two buildings with a Lamp each, one built and one not; a car at 2; the desks at their defaults.
  eng::StoredSettings::SetInt("Plain", 1);
  // One stored level serves the Lamp in both buildings, which is why two Lamps at level 1 are met
  // although M1weixiuchang is not stored as built.
  eng::StoredSettings::SetInt("Lamp0", 1);
  eng::StoredSettings::SetInt("Car0", 2);
  Hire("Desk0", "reception");
  Load({campustest::DefaultCampus()[0],
        {"M1kemu2", {{"Car", 3}}},
        {"Plain", {{"Lamp", 1}}},
        {"M1weixiuchang", {{"Lamp", 1}}}});
  GameManager& gm = *GameManager::Instance;
  // 12 and 2 sit on the boundary: a task asking for 12 is met and one for 13 is not, likewise 2
  // and 3 stars.
  gm.SetTotalStudentCount(12);
  gm.SetStarCount(2);
  struct Case {
    const char* name;
    TaskData task;
    bool met;
  };
  // Task takes type, target, level, number. Type 6 asks for 0 and must still fail, so an unknown
  // type may not fall through to a count comparison that zero would pass.
  const Case cases[] = {
      {"built building", Task(0, "Plain", 0, 0), true},
      {"unbuilt building", Task(0, "M1kemu2", 0, 0), false},
      {"missing building", Task(0, "Nowhere", 0, 0), false},
      {"pieces at the level", Task(1, "Car", 2, 1), true},
      {"pieces above the level count", Task(1, "Car", 1, 1), true},
      {"too few pieces at the level", Task(1, "Desk", 2, 2), false},
      {"pieces across buildings", Task(1, "Lamp", 1, 2), true},
      {"more pieces than the map has", Task(1, "Lamp", 1, 3), false},
      {"hired staff of the type", Task(2, "reception", 0, 1), true},
      {"too few staff", Task(2, "reception", 0, 2), false},
      {"staff of another type", Task(2, "cook", 0, 1), false},
      {"registrations reached", Task(3, "", 0, 12), true},
      {"registrations short", Task(3, "", 0, 13), false},
      {"graduates never rise", Task(4, "", 0, 1), false},
      {"no graduates asked", Task(4, "", 0, 0), true},
      {"stars reached", Task(5, "", 0, 2), true},
      {"stars short", Task(5, "", 0, 3), false},
      {"unknown type", Task(6, "", 0, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCompleted(c.task), c.met) << c.name;
}

TEST_F(TaskCheck, AReplacedStaffMemberCountsOnce) {
  Hire("Desk0", "reception");
  Load({campustest::DefaultCampus()[0]});
  Hire("Desk0", "reception");
  Send(MSG::ChangeStaff, std::string("Desk0"));
  world->RunFrames(1);
  EXPECT_TRUE(IsCompleted(Task(2, "reception", 0, 1)));
  // Asking for two would pass if the old and the new holder of Desk0 were both counted.
  EXPECT_FALSE(IsCompleted(Task(2, "reception", 0, 2)));
}

}  // namespace
}  // namespace GF
