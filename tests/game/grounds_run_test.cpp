// The study grounds and the motorcycle ground on the shipped maps, headless through the whole
// game: every building bought, every platform and bike staffed with its coach, students choosing
// freely for twenty game minutes. Every computer and bike serves, nobody is stuck (but in the car
// grounds' queues, which the car-ground run covers), no path fails, and the coaches of idle
// grounds stand at their posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_equipment.hpp"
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
#include "grounds/computers/coaches.hpp"
#include "grounds/computers/study_ground.hpp"
#include "grounds/motorcycle/moto.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"
#include "game/map_run_fixture.hpp"
#include "support/temp_folder.hpp"

namespace GF::test {
namespace {

constexpr int kStudents = 40;
constexpr double kSeconds = 1200;
constexpr double kMaxStateSeconds = 180;

class GroundsRun : public ::testing::TestWithParam<int>, public MapRunFixture {
 protected:
  void SetUp() override { PrepareRun(GetParam()); }
  void TearDown() override { FinishRun(); }

  // The piece's coach from its staff row's first template, placed as a hire places it.
  static Staff* Staffed(Equipment& e, const std::string& templ) {
    auto t = AssetManager::Instance().LoadAsset<eng::Template>("character", templ);
    if (!t) return nullptr;
    eng::GameObject* go = eng::Instantiate(*t, &e.transform());
    go->transform().SetLocalPosition(e.Data->StaffPos());
    go->transform().SetLocalEulerAngles(e.Data->StaffRotate());
    go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    Staff* s = go->GetComponent<Staff>();
    e.Staff = s;
    e.objStaff = go;
    s->InitData(StaffData{}, e.Data->DefaultAnim());
    return s;
  }
};

TEST_P(GroundsRun, EveryComputerAndBikeServesAndNobodyIsStuck) {
  const int map = GetParam();
  options_.seconds = kSeconds;
  std::vector<eng::Ref<Student>> students;
  std::vector<std::pair<State, double>> since;
  std::map<const Equipment*, int> served;  // busy flag raised
  std::map<const Equipment*, bool> wasBusy;
  std::vector<eng::Ref<Equipment>> stations;
  double longest = 0;
  std::string longestWhat;
  float learnt = 0;  // the highest skill a ground of this map taught
  bool made = false;
  options_.onFrame = [&](eng::World& world) {
    if (!Map::Instance || !GameManager::Instance || !MapPoint::Instance) return;
    const double now = world.clock().time;
    if (!made) {
      made = true;
      GameManager::Instance->SetMoney(1e9f);
      for (const eng::Ref<Building>& b : Map::Instance->Buildings)
        if (b) b->Unlock();
      for (const eng::Ref<Building>& b : Map::Instance->Buildings) {
        if (!b) continue;
        for (const eng::Ref<Equipment>& e : b->Equipments) {
          if (!e) continue;
          if (e->Level < 1) e->LevelUp();
          const std::string& name = e->gameObject().Name();
          if (name.ends_with("_pingtai")) Staffed(*e, name.starts_with("M1kemu4") ? "jiaoliansi1_1" : "jiaolianyi1_1");
          if (name.ends_with("_motuo")) Staffed(*e, "motojiaolian1_1");
          // A rider who falls goes to the clinic, which serves only with its doctors; the other
          // services stay unstaffed so they turn students away rather than queue them.
          if (name.starts_with("M2yiwushi")) HireFor(*e);
          if (name.ends_with("_diannao") || name.ends_with("_motuo")) stations.emplace_back(e.Get());
        }
      }
      for (int i = 0; i < kStudents; ++i) {
        Student* s = MakeTestStudent(world);
        s->NextToDo();
        students.emplace_back(s);
        since.emplace_back(s->curState, now);
      }
    }
    for (const eng::Ref<Equipment>& e : stations) {
      if (!e) continue;
      if (e->IsWork && !wasBusy[e.Get()]) ++served[e.Get()];
      wasBusy[e.Get()] = e->IsWork;
    }
    for (size_t i = 0; i < students.size(); ++i) {
      Student* s = students[i].Get();
      if (!s) continue;
      learnt = std::max({learnt, s->data.SubjectOneSpeed, map == 0 ? s->data.SubjectFourSpeed : s->data.SubjectTwoSpeed});
      if (s->curState != since[i].first) {
        since[i] = {s->curState, now};
      } else if (s->curState != State::SubjectTwo_QueueUp && s->curState != State::SubjectThree_QueueUp &&
                 now - since[i].second > longest) {
        // The car grounds' queues move at a drive's pace, or wait for coaches this run does not hire.
        longest = now - since[i].second;
        longestWhat = std::string(RowOf(s->curState).name);
      }
    }
  };
  DataTableManager::Instance().DestroyAllDataTables();
  eng::LogCapture log;
  bool coachesChecked = false;
  auto lastFrame = options_.onFrame;
  options_.onFrame = [&](eng::World& world) {
    lastFrame(world);
    if (!made || world.clock().time < kSeconds - 1) return;
    coachesChecked = true;
    // A ground whose stations have been idle for 1.1 s has its coaches back at their posts.
    for (StudyGround* g : {static_cast<StudyGround*>(SubjectOne::Instance), static_cast<StudyGround*>(SubjectFour::Instance)}) {
      if (!g || g->AnyBusy()) continue;
      auto* coach = dynamic_cast<PlatformCoach*>(g->Coach());
      ASSERT_NE(coach, nullptr);
      if (coach->isWork) continue;  // walking back from a completion this last second
      EXPECT_LT(eng::Vec3::Distance(coach->transform().Position(), coach->bornPos), 1e-3);
    }
    if (Moto* m = Moto::Instance)
      for (const eng::Ref<Moto_Moto>& b : m->moto)
        if (b && !b->data->IsWork && b->data->Staff) {
          EXPECT_LT(eng::Vec3::Distance(b->data->Staff->transform().LocalPosition(), b->data->Data->StaffPos()), 1e-3);
        }
  };
  GameAppResult result = RunHeadless(options_);
  EXPECT_EQ(result.exitCode, GameAppResult::kOk);
  ASSERT_TRUE(made);
  EXPECT_TRUE(coachesChecked);
  EXPECT_EQ(log.Count("no path"), 0u);
  EXPECT_GT(learnt, 0);
  EXPECT_LE(longest, kMaxStateSeconds) << longestWhat;
  EXPECT_EQ(stations.size(), map == 0 ? 12u : 11u);
  for (const eng::Ref<Equipment>& e : stations)
    if (e) {
      EXPECT_GT(served[e.Get()], 0) << e->gameObject().Path() << " never served";
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, GroundsRun, ::testing::Values(0, 1),
                         [](const auto& info) { return "Map" + std::to_string(info.param + 1); });

}  // namespace
}  // namespace GF::test
