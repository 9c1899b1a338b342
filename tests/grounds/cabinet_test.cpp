// The map-3 instructors at their tool cabinets: the patrol's legs and their ends, a second work
// order, the walk back from mid-leg, a cabinet without points, idling before the first frame, a
// staff of another class, and a replaced instructor.
#include "grounds/machines/cabinets.hpp"

#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "machine_fixture.hpp"

namespace GF::groundtest {
namespace {

constexpr double kFrame = 1.0 / 30;

class CabinetTest : public MachineGroundTest {
 protected:
  void SetUp() override {
    MachineGroundTest::SetUp();
    BuildMachines<S3YLJ, Yaluji_Yaluji, YalujiEvent>({&kGrounds[6], "yaluji_yalu", 14}, {1}, 1);
  }
  std::vector<eng::Vec3> Points() const { return cabinet->Points(); }
  // Runs to t seconds after start (game time).
  void At(double start, double t) { RunFor(start + t - world->clock().time); }
  float Gap(const eng::Transform& t, eng::Vec3 p) const { return eng::Vec3::Distance(t.Position(), p); }
};

TEST_F(CabinetTest, ThePatrolWalksOutCommandsWalksBackCommandsAndStartsAgain) {
  S3Staff* s = Instructor(cabinet);
  world->Step(kFrame);
  ASSERT_TRUE(s->isInit);
  const eng::Vec3 desk = s->bornPos;
  EXPECT_NEAR(Gap(s->transform(), cabinet->transform().Position() + eng::Vec3{0, 0, 1}), 0, 1e-4);
  const std::vector<eng::Vec3> p = Points();
  cabinet->Work();
  const double start = world->clock().time;
  EXPECT_TRUE(s->_isWork);
  EXPECT_EQ(s->m_Anim->CurrentClip(), "walk");
  // Each leg's end, what follows it, and where the instructor then stands; every wait may end up
  // to a frame late, so the k-th end is looked at k frames on.
  const struct {
    double end;
    bool walkingAfter;
    eng::Vec3 at;
  } legs[] = {{10.01, false, p[2]}, {13.277, true, {}}, {23.287, false, desk}, {26.554, true, {}}};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(legs[k].end);
    At(start, legs[k].end - 0.01);
    EXPECT_EQ(s->m_Anim->CurrentClip() == "walk", !legs[k].walkingAfter) << "not yet";
    At(start, legs[k].end + static_cast<double>(k + 1) * kFrame + 0.001);
    EXPECT_EQ(s->m_Anim->CurrentClip() == "walk", legs[k].walkingAfter);
    if (!legs[k].walkingAfter) {
      EXPECT_LT(Gap(s->transform(), legs[k].at), 0.01f);
      EXPECT_NEAR(s->transform().EulerAngles().y, s->rotate.y, 1e-3) << "faces its desk's way";
    }
  }
  s->DoWork({});  // a second order changes nothing
  EXPECT_EQ(s->pos.size(), 3u);
}

TEST_F(CabinetTest, IdlingMidLegWalksThePointsBackwardsToTheDeskAndOnlyThenIdles) {
  S3Staff* s = Instructor(cabinet);
  world->Step(kFrame);
  cabinet->Work();
  RunFor(5);
  s->PlayIdleAnim();
  EXPECT_FALSE(s->_isWork);
  ASSERT_EQ(s->path.size(), 5u);
  EXPECT_EQ(s->path[1], Points()[2]);
  EXPECT_EQ(s->path[3], Points()[0]);
  EXPECT_EQ(s->path[4], s->bornPos);
  RunFor(9.9);
  EXPECT_FALSE(s->IdleCycleRunning());
  RunFor(0.2);
  EXPECT_LT(Gap(s->transform(), s->bornPos), 1e-3f);
  EXPECT_TRUE(s->IdleCycleRunning());
  EXPECT_NEAR(s->transform().EulerAngles().y, s->rotate.y, 1e-3);
}

TEST_F(CabinetTest, ACabinetWithoutPointsTeachesAtTheDeskAndIdlesAtOnce) {
  cabinet->transMovePos.clear();
  S3Staff* s = Instructor(cabinet);
  world->Step(kFrame);
  cabinet->Work();
  EXPECT_EQ(s->m_Anim->CurrentClip(), "teach");
  RunFor(3);
  EXPECT_LT(Gap(s->transform(), s->bornPos), 1e-4f);
  s->PlayIdleAnim();
  EXPECT_TRUE(s->IdleCycleRunning());
  EXPECT_FALSE(s->_isWork);
}

TEST_F(CabinetTest, BeforeItsFirstFrameAnInstructorIdlesPlainly) {
  S3Staff* s = Instructor(cabinet);  // the hire's idle call came before its first frame
  EXPECT_FALSE(s->isInit);
  EXPECT_TRUE(s->IdleCycleRunning());
  EXPECT_TRUE(s->path.empty());
}

TEST_F(CabinetTest, AStaffOfAnotherClassIsSkippedAndAReplacedInstructorStops) {
  Staff* plain = Hire<Staff>(cabinet);
  world->Step(kFrame);
  cabinet->Work();  // logged once, nothing else
  EXPECT_TRUE(plain->IdleCycleRunning());

  S3Staff* s = Instructor(cabinet, {}, "zhidaoyuan2_0");
  world->Step(kFrame);
  cabinet->Work();
  RunFor(2);
  const eng::Vec3 at = s->transform().Position();
  s->OnReplaced();
  s->Retire();
  RunFor(3);
  EXPECT_FALSE(s->gameObject().ActiveSelf());
  EXPECT_EQ(s->transform().Position(), at) << "the patrol stopped with it";
}

}  // namespace
}  // namespace GF::groundtest
