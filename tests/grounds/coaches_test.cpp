// The platform coaches: the pacing line on each map, Work while pacing, the walk back, the plain
// idle of a hire, and a replaced coach that stops where it is.
#include "grounds/computers/coaches.hpp"

#include <gtest/gtest.h>

#include "ground_fixture.hpp"

namespace GF::groundtest {
namespace {

// Checks how a platform coach moves by comparing its position with bornPos at chosen game times. A
// test gets a coach, calls Work, PlayIdleAnim or Retire on it, lets the clock run, and then reads
// the position, isWork and the idle cycle. The coach is hired onto the platform first and needs
// one world step before it is initialised, so Post runs that step before handing it over.
class CoachTest : public GroundTest {
 protected:
  template <class C>
  C* Post(int map) {
    Shell(kGrounds[0], 0);
    // Shell sets the scene index from the row's own map, so the map wanted here has to be written
    // after that call.
    Client::SceneIndex = map;
    platform = Piece<SubjectOne_Platform>("pingtai", platformRow, {4, 0, 18});
    C* c = Hire<C>(platform);
    world->Step(1.0 / 30);
    return c;
  }
  // Advances to the given game time since t0, in frames of 1/100 s.
  void At(double t0, double t) { RunUntil([&] { return world->clock().time >= t0 + t; }, 60, 0.01); }
  static float Off(const eng::Vec3& a, const eng::Vec3& b) { return eng::Vec3::Distance(a, b); }
};

TEST_F(CoachTest, ThePacingLineReachesEachTargetAtTheEndOfItsStepAndRestarts) {
  struct Case {
    const char* what;
    int map;
    bool four;
    std::array<eng::Vec3, 3> at;
  };
  const Case cases[] = {
      {"subject one, map 1", 0, false, {eng::Vec3{2.5f, 0.1f, -5}, eng::Vec3{2.5f, 0.1f, 5}, eng::Vec3{2.5f, 0.1f, 0}}},
      {"subject one, map 2", 1, false, {eng::Vec3{5, 0.1f, -5}, eng::Vec3{5, 0.1f, 5}, eng::Vec3{5, 0.1f, 0}}},
      {"subject four", 0, true, {eng::Vec3{-5, 0.1f, -2.5f}, eng::Vec3{5, 0.1f, -2.5f}, eng::Vec3{0, 0.1f, -2.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is rebuilt by hand, so that each case starts in a fresh world with a coach at
    // its post.
    TearDown();
    SetUp();
    PlatformCoach* coach = c.four ? static_cast<PlatformCoach*>(Post<Cocah4Four>(c.map)) : Post<Coach4One>(c.map);
    const eng::Vec3 born = coach->bornPos;
    EXPECT_LT(Off(born, {4, 0, 18}), 1e-4);
    const double t0 = world->clock().time;
    coach->Work();
    // Running sums of the step lengths 1.01, 3.267, 2.01, 3.267 and 1.01: the steps end at 1.01,
    // 4.277, 6.287, 9.554 and 10.564 s. Each sample is taken 0.02 s earlier, when the coach must
    // already stand at that step's target.
    const double ends[] = {1.01, 1.01 + 3.267, 1.01 + 3.267 + 2.01, 1.01 + 2 * 3.267 + 2.01, 2.02 + 2 * 3.267 + 2.01};
    const int target[] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i) {
      At(t0, ends[i] - 0.02);
      EXPECT_LT(Off(coach->transform().Position(), born + c.at[static_cast<size_t>(target[i])]), 1e-3) << "step " << i + 1;
    }
    At(t0, ends[4] + 1.01 - 0.02);
    EXPECT_LT(Off(coach->transform().Position(), born + c.at[0]), 1e-3) << "the line starts again";
    EXPECT_TRUE(coach->isWork);
  }
}

TEST_F(CoachTest, WorkWhilePacingOrWalkingBackIsIgnored) {
  Coach4One* coach = Post<Coach4One>(0);
  const double t0 = world->clock().time;
  coach->Work();
  At(t0, 0.5);
  // Had this call restarted the line at 0.5 s, the coach would not yet be at the first target at
  // 1.0 s.
  coach->Work();
  At(t0, 1.0);
  EXPECT_LT(Off(coach->transform().Position(), coach->bornPos + eng::Vec3{2.5f, 0.1f, -5}), 1e-3) << "the first walk goes on";
  coach->PlayIdleAnim();
  At(t0, 1.5);
  coach->Work();
  At(t0, 2.1);
  EXPECT_LT(Off(coach->transform().Position(), coach->bornPos), 1e-3) << "it reached its post";
  EXPECT_FALSE(coach->isWork);
  EXPECT_TRUE(coach->IdleCycleRunning());
}

TEST_F(CoachTest, IdleWhilePacingWalksStraightBackInOneSecondAndIdlesAfter101) {
  Coach4One* coach = Post<Coach4One>(1);
  const double t0 = world->clock().time;
  coach->Work();
  At(t0, 2.5);  // on the long walk
  const double t1 = world->clock().time;
  coach->PlayIdleAnim();
  At(t1, 0.9);
  EXPECT_GT(Off(coach->transform().Position(), coach->bornPos), 0) << "still walking";
  EXPECT_TRUE(coach->isWork);
  At(t1, 1.02);
  EXPECT_LT(Off(coach->transform().Position(), coach->bornPos), 1e-3);
  EXPECT_FALSE(coach->isWork);
  EXPECT_NEAR(coach->transform().LocalEulerAngles().y, 0, 1e-3);
  EXPECT_TRUE(coach->IdleCycleRunning());
}

TEST_F(CoachTest, AHireIdlesPlainlyBeforeItsStartAndAReplacedCoachStopsWhereItIs) {
  Client::SceneIndex = 0;
  Shell(kGrounds[0], 0);
  platform = Piece<SubjectOne_Platform>("pingtai", platformRow, {4, 0, 18});
  Coach4One* coach = Hire<Coach4One>(platform);
  EXPECT_FALSE(coach->isInit);
  EXPECT_TRUE(coach->IdleCycleRunning()) << "the hire's idle call is the plain idle cycle";
  world->Step(1.0 / 30);
  EXPECT_TRUE(coach->isInit);
  EXPECT_LT(Off(coach->transform().Position(), coach->bornPos), 1e-4);

  coach->Work();
  RunFor(0.5);
  coach->Retire();
  const eng::Vec3 at = coach->transform().Position();
  // Ten seconds is nearly a whole pacing line of 10.564 s, so a walk still running would show as a
  // changed position.
  RunFor(10);
  EXPECT_FALSE(coach->gameObject().ActiveSelf());
  EXPECT_LT(Off(coach->transform().Position(), at), 1e-5);
}

}  // namespace
}  // namespace GF::groundtest
