// The subject-three road test: the drive's timeline through the gate, the gate lock letting one
// car start at a time and unlocking itself, the car busy until its coach is back, a replaced
// coach not holding the car, and the barrier poles ending square after overlapping runs.
#include "grounds/road/subject_three.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "car_fixture.hpp"

namespace GF::groundtest {
namespace {

class SubjectThreeTest : public CarGroundTest {
 protected:
  // First time after `from` at which pred holds, or -1.
  struct Track {
    std::vector<std::pair<double, eng::Vec3>> at;
    // Samples are stored in time order, so the first match is the earliest. The start time matters
    // because the car passes the same points on the way out and on the way back.
    double First(double from, const std::function<bool(eng::Vec3)>& pred) const {
      for (const auto& [t, p] : at)
        if (t >= from && pred(p)) return t;
      return -1;
    }
  };
};

TEST_F(SubjectThreeTest, ALevelThreeCarDrivesOutWaitsAtTheGateRunsTheRouteAndComesBack) {
  BuildThree(1);
  Eq(three[0])->Level = 3;  // property 8 is 30; the gate (level 3) rings 3 s
  world->Step(1.0 / 30);
  const float money = manager->Money();
  Student* s = ArriveThree();
  Track track;
  double locked = -1;
  const eng::Vec3 gate = MapPoint::Instance->OutPos->transform().Position();
  const eng::Vec3 end = MapPoint::Instance->Path.back()->transform().Position();
  RunUntil(
      [&] {
        // Only the first lock is kept. The position is sampled at every check, so the whole drive
        // can be measured afterwards from the one run.
        if (locked < 0 && Eq(pole)->IsWork) locked = world->clock().time;
        track.at.emplace_back(world->clock().time, three[0]->transform().Position());
        return s->curState == State::SubjectThreeComplete;
      },
      200, 1.0 / 50);
  ASSERT_EQ(s->curState, State::SubjectThreeComplete);
  ASSERT_GE(locked, 0);
  EXPECT_FLOAT_EQ(three[0]->animSpeed, 1.5f) << "level 3 clips, no buff";
  auto near = [](eng::Vec3 a) { return [a](eng::Vec3 p) { return eng::Vec3::Distance(p, a) < 1e-3f; }; };
  auto away = [](eng::Vec3 a) { return [a](eng::Vec3 p) { return eng::Vec3::Distance(p, a) > 1e-3f; }; };
  // Each search starts at the moment found by the one before it. A missed point yields -1 and
  // would make the next search begin at the first sample, which is why all five are asserted
  // before they are used.
  const double atGate = track.First(locked, near(gate));
  const double leaveGate = track.First(atGate, away(gate));
  const double atEnd = track.First(leaveGate, near(end));
  const double leaveEnd = track.First(atEnd, away(end));
  const double home = track.First(leaveEnd, near(ThreePos(0)));
  ASSERT_TRUE(atGate > 0 && leaveGate > 0 && atEnd > 0 && leaveEnd > 0 && home > 0);
  // Both ends of a measured interval may be seen up to one sample late, hence the allowance of two
  // steps, about 0.04 s.
  const double step = 1.0 / 50 + 1e-6;
  // The 1.5 s between taking the lock and driving off is subtracted, which leaves the pure driving
  // time.
  EXPECT_NEAR(atGate - locked - 1.5, kGateRun / 10.5, 2 * step) << "out leg at 10.5 units a second";
  EXPECT_NEAR(leaveGate - atGate, 3.5, 2 * step);
  EXPECT_NEAR(atEnd - leaveGate, 30, 2 * step);
  EXPECT_NEAR(leaveEnd - atEnd, 0.5, 2 * step);
  // The way home is longer than the way out by 15 + 25 units, about 3.8 s at this speed.
  EXPECT_NEAR(home - leaveEnd, (15 + 25 + kGateRun) / 10.5, 3 * step) << "back leg: 15 units off, then home";
  EXPECT_FLOAT_EQ(building->MinGain, 290);
  EXPECT_FLOAT_EQ(manager->Money() - money, 290);
  // Completion frees the student at once; the car stays busy until its coach is back.
  EXPECT_TRUE(Eq(three[0])->IsWork);
  // The skill arrives a little after the completion state, unlike the money, so it gets its own
  // short wait.
  RunUntil([&] { return s->data.SubjectThreeSpeed > 0; }, 1);
  EXPECT_FLOAT_EQ(s->data.SubjectThreeSpeed, 37) << "property 3, unbuffed";
  ASSERT_TRUE(RunUntil([&] { return !Eq(three[0])->IsWork; }, 10));
  const eng::Vec3 post = ThreePos(0) - eng::Vec3{1.5f, 0, 3};
  EXPECT_NEAR(eng::Vec3::Distance(coach3[0]->transform().Position(), post), 0, 1e-3);
  EXPECT_FLOAT_EQ(coach3[0]->transform().LocalScale().x, 0.01f);
}

TEST_F(SubjectThreeTest, TheSecondCarStartsWhenTheFirstCarsBarrierBeginsToClose) {
  BuildThree(2);
  world->Step(1.0 / 30);
  Student* a = ArriveThree();
  Student* b = ArriveThree(-12);
  std::vector<double> locks;
  bool was = false;
  double firstAtGate = -1;
  const eng::Vec3 gate = MapPoint::Instance->OutPos->transform().Position();
  RunUntil(
      [&] {
        const bool now = Eq(pole)->IsWork;
        // Counts changes from unlocked to locked and not samples, so a lock held over many samples
        // is recorded once.
        if (now && !was) locks.push_back(world->clock().time);
        was = now;
        if (firstAtGate < 0 && eng::Vec3::Distance(three[0]->transform().Position(), gate) < 1e-3f)
          firstAtGate = world->clock().time;
        return locks.size() >= 2;
      },
      200, 1.0 / 50);
  ASSERT_EQ(locks.size(), 2u);
  ASSERT_GT(firstAtGate, 0);
  // The second lock is expected about 5 s after the first car reaches the gate, long before that
  // car is home.
  EXPECT_NEAR(locks[1] - firstAtGate, 3 + 2, 0.1) << "the gate's 3 s ring, then 2 s open";
  EXPECT_EQ(a->curState, State::DoSubjectThree);
  EXPECT_EQ(b->curState, State::DoSubjectThree);
}

TEST_F(SubjectThreeTest, TheGateUnlocksByItselfTenSecondsAfterALockThatNoCarOpens) {
  BuildThree(1);
  world->Step(1.0 / 30);
  // Takes the lock with no car behind it, so nothing but the gate's own timer can release it. The
  // checks at 9.9 s and 10.1 s bracket the ten seconds.
  pole->DoWork();
  RunFor(9.9);
  EXPECT_TRUE(pole->Locked());
  RunFor(0.2);
  EXPECT_FALSE(pole->Locked());
}

TEST_F(SubjectThreeTest, PolesEndSquareAfterOverlappingRuns) {
  BuildThree(1);
  world->Step(1.0 / 30);
  pole->DoOutAnim();
  RunFor(5.2);  // the In pole is swinging open
  // Starts a second opening while the first is still moving, then closes twice 0.2 s apart. Swings
  // that added up from the current angle would leave the poles tilted.
  pole->DoOutAnim();
  pole->Back();
  RunFor(0.2);
  pole->Back();
  // Longer than the ten seconds after which the gate unlocks itself, so the lock check below also
  // holds if no run released it.
  RunFor(15);
  for (auto* list : {&pole->In, &pole->Out}) {
    const eng::Vec3 e = (*list)[0]->transform().LocalEulerAngles();
    // The cosine accepts 0 and 360 degrees alike, yet the tolerance is tight enough that a tilt of
    // one degree fails.
    EXPECT_NEAR(std::cos(e.x * 3.14159265f / 180), 1, 1e-4) << e.x;
  }
  EXPECT_FALSE(pole->Locked());
}

TEST_F(SubjectThreeTest, ACarWithoutACoachIsNotUsedAndAReplacedCoachDoesNotHoldTheCar) {
  BuildThree(1, false);
  world->Step(1.0 / 30);
  Student* a = ArriveThree();
  ASSERT_TRUE(WaitState(a, State::SubjectThree_QueueUp));
  Cocah4Three* c = Hire<Cocah4Three>(three[0], {}, "jiaoliansan1_1");
  // The student is already queued, so the notification is what makes the ground look again after
  // the hire.
  MVC::Facade::getInstance().SendNotification(MSG::BuildEquipment);
  ASSERT_TRUE(WaitState(a, State::DoSubjectThree));
  // The gate is locked only once the car is on its way, so the coach is retired during the drive
  // and not before boarding.
  ASSERT_TRUE(RunUntil([&] { return Eq(pole)->IsWork; }, 60)) << "the coach got aboard";
  c->Retire();  // a new hire took its place mid-drive
  ASSERT_TRUE(WaitState(a, State::SubjectThreeComplete, 200));
  // Far shorter than a coach's walk back to its post, so a car still tied to the old coach would
  // be caught as busy.
  RunFor(0.2);
  EXPECT_FALSE(Eq(three[0])->IsWork) << "free at once: the old coach has no walk back";
}

TEST_F(SubjectThreeTest, AStudentQueuedForTheOnlyCarBoardsOnceItsCoachIsBackAtItsPost) {
  BuildThree(1);
  world->Step(1.0 / 30);
  Student* a = ArriveThree();
  Student* b = ArriveThree(-12);
  ASSERT_TRUE(WaitState(b, State::SubjectThree_QueueUp));
  ASSERT_TRUE(WaitState(a, State::SubjectThreeComplete, 200));
  // The completion found the car still waiting for its walking coach; nothing else comes by.
  EXPECT_EQ(b->curState, State::SubjectThree_QueueUp);
  // The car may be freed and taken again within one step, so its busy flag might never be seen
  // down. The student's change of state ends the wait in that case.
  ASSERT_TRUE(RunUntil([&] { return !Eq(three[0])->IsWork || b->curState != State::SubjectThree_QueueUp; }, 10));
  EXPECT_TRUE(WaitState(b, State::DoSubjectThree, 5)) << "the free car took the waiting student";
  EXPECT_EQ(three[0]->_curStudent.Get(), b);
}

}  // namespace
}  // namespace GF::groundtest

namespace GF::groundtest {
namespace {

TEST_F(CarGroundTest, RouteListsWithTheWrongNumberOfPointsAreLoadErrorsNamingTheList) {
  struct Case {
    const char* name;
    bool three;
    // Damages one list after the ground is built but before the first step, which is when the
    // lists are checked.
    std::function<void(MapPoint&)> spoil;
    const char* expected;
  } cases[] = {
      {"a road of two points", false, [](MapPoint& mp) { mp.BPathPos.pop_back(); }, "MapPoint.BPathPos has 2 points"},
      {"no gate point", true, [](MapPoint& mp) { mp.OutPos.Reset(); }, "MapPoint.OutPos has 0 points"},
      {"an empty route", true, [](MapPoint& mp) { mp.Path.clear(); }, "MapPoint.Path has 0 points"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    // Messages of an earlier case must not satisfy the search in this one.
    log.Clear();
    if (k.three)
      BuildThree(1);
    else
      BuildTwo(1);
    k.spoil(*MapPoint::Instance);
    world->Step(1.0 / 30);
    EXPECT_TRUE(log.Contains(k.expected));
  }
}

}  // namespace
}  // namespace GF::groundtest
