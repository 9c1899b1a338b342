// The service kit on a stub office: placement order (station, seat, queue place), the queue
// moving up in one retry pass, the build retry, turning a newcomer away, the buff chain of the
// values, and the guard that frees what a student held when it leaves the facility's care.
#include "simulation/facilities/facility.hpp"

#include <gtest/gtest.h>

#include "facility_fixture.hpp"

namespace GF::facilitytest {
// With no chairs built, the second arrival has to fall through from the busy desk to queue place
// 0.
TEST_F(FacilityTest, AFreeDeskTakesTheFirstArrivalAndItsCompletionCallsTheNextFromItsPlace) {
  Build(1, 0, 2);
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoRegistr));
  Student* b = Arrive();
  ASSERT_TRUE(WaitState(b, State::Registr_QueueUp));
  EXPECT_EQ(HolderOfPlace(b), 0);
  EXPECT_TRUE(Eq(desk[0])->IsWork);
  ASSERT_TRUE(WaitState(a, State::RegistrComplete));
  // No frame runs between the wait and this check, so b must have been called within the same step
  // that completed a.
  EXPECT_EQ(b->curState, State::DoRegistr) << "the completion retries the queue at once";
  EXPECT_EQ(HolderOfPlace(b), -1);
  EXPECT_FALSE(facility->IsListed(a));
  ASSERT_TRUE(WaitState(b, State::RegistrComplete));
  // Two visits at the row's fee of 100 each, with no buffs, make 200 for the building, while a's
  // own record shows only its 100.
  EXPECT_FLOAT_EQ(building->MinGain, 200);
  EXPECT_FLOAT_EQ(a->data.Gain, 100);
}

// The pass has to go through the students in arrival order: the first leaves place 0 for the desk,
// the second can then take 0 and leaves 1 for the third, so place 2 ends up empty. In the reverse
// order nobody behind would find a free place ahead.
TEST_F(FacilityTest, TheQueueMovesUpInOneRetryPass) {
  Build(1, 0, 3);
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoRegistr));
  std::vector<Student*> q;
  for (int i = 0; i < 3; ++i) {
    q.push_back(Arrive());
    ASSERT_TRUE(WaitState(q.back(), State::Registr_QueueUp));
    EXPECT_EQ(HolderOfPlace(q.back()), i);
  }
  ASSERT_TRUE(WaitState(a, State::RegistrComplete));
  EXPECT_EQ(q[0]->curState, State::DoRegistr);
  EXPECT_EQ(HolderOfPlace(q[1]), 0);
  EXPECT_EQ(HolderOfPlace(q[2]), 1);
  EXPECT_FALSE(building->QueueUpData[2].student);
}

TEST_F(FacilityTest, AnUnbuiltDeskIsNeverChosenAndBuildingItServesTheFirstListed) {
  Build(1, 0, 2);
  // Piece builds at level 1, so the desk is put back to 0, unbuilt, before anyone arrives.
  Eq(desk[0])->Level = 0;
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::Registr_QueueUp));
  Student* b = Arrive();
  ASSERT_TRUE(WaitState(b, State::Registr_QueueUp));
  // Fifteen seconds is longer than the ten of one service, so a desk wrongly chosen would show
  // here.
  RunFor(15);
  EXPECT_EQ(a->curState, State::Registr_QueueUp);
  Eq(desk[0])->Level = 1;
  // Changing Level by itself tells the facility nothing; this notice starts the retry, which is
  // finished when the call returns, as the checks run without another frame.
  MVC::Facade::getInstance().SendNotification(MSG::BuildEquipment);
  EXPECT_EQ(a->curState, State::DoRegistr);
  EXPECT_EQ(b->curState, State::Registr_QueueUp);
  EXPECT_EQ(HolderOfPlace(b), 0) << "the one behind moves up in the same pass";
}

TEST_F(FacilityTest, ANewcomerFindingNothingFreeIsUnlistedAndChoosesAgainOutdoors) {
  Build(1, 0, 1);
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoRegistr));
  Student* b = Arrive();
  ASSERT_TRUE(WaitState(b, State::Registr_QueueUp));
  Student* c = Arrive();
  // Only leaving the registration family is awaited, because the state chosen next is not fixed by
  // this test.
  ASSERT_TRUE(RunUntil([&] { return RowOf(c->curState).family != Family::Registration; }, 20));
  EXPECT_FALSE(facility->IsListed(c));
  // The two still listed are a, who stays on the list while being served, and b in the queue.
  EXPECT_EQ(facility->_queueStudents.size(), 2u);
  EXPECT_EQ(c->_ai->graphMask, Student::kMaskOutdoor);
}

// The chair's two seats fill before the two queue places, and the fifth arrival finds neither.
// When the desk is freed, s[0] leaves a seat for it, s[2] takes that seat from place 0, and s[3]
// moves from place 1 to 0; s[1] is seated already and stays.
TEST_F(FacilityTest, FiveArrivalsAtABusyDeskSitQueueAndLeaveThenMoveUpInArrivalOrder) {
  Build(1, 1, 2);
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoRegistr));
  std::vector<Student*> s;
  const State expect[] = {State::Registr_Chair, State::Registr_Chair, State::Registr_QueueUp, State::Registr_QueueUp};
  for (State st : expect) {
    s.push_back(Arrive());
    ASSERT_TRUE(WaitState(s.back(), st)) << RowOf(st).name;
  }
  Student* fifth = Arrive();
  ASSERT_TRUE(RunUntil([&] { return RowOf(fifth->curState).family != Family::Registration; }, 20));
  EXPECT_FALSE(facility->IsListed(fifth));
  // Both seats must be taken and s[1] at rest before the desk is freed, so that the only seat open
  // to the queue is the one s[0] gives up.
  ASSERT_TRUE(RunUntil([&] { return !chair[0]->IsFree() && !s[1]->IsMove(); }, 10));
  ASSERT_TRUE(WaitState(a, State::RegistrComplete));
  EXPECT_EQ(s[0]->curState, State::DoRegistr) << "the first listed waiting student takes the desk";
  EXPECT_EQ(s[2]->curState, State::Registr_Chair) << "a queued student takes the freed seat";
  EXPECT_EQ(HolderOfPlace(s[3]), 0);
  EXPECT_EQ(s[1]->curState, State::Registr_Chair);
}

// Buffs are percentages: 10 on the fee gives 100 * 1.1 = 110, and 20 on the time gives 10 * 0.8 =
// 8 seconds.
TEST_F(FacilityTest, ValuesPassThroughTheBuffsOfEveryStaffedPieceAndAreTakenAfresh) {
  Build(1, 0, 1);
  Hire(desk[0], {{19, 10, ""}, {18, 20, ""}});
  Student* a = Arrive();
  EXPECT_FLOAT_EQ(desk[0]->GetGain(*a), 110);
  EXPECT_FLOAT_EQ(desk[0]->GetTime(*a), 8);
  ASSERT_TRUE(WaitState(a, State::DoRegistr));
  // DoRegistr begins when the desk is assigned, with the walk still ahead, so the clock is read
  // only once the student stands there.
  ASSERT_TRUE(RunUntil([&] { return !a->IsMove(); }, 10));
  const double start = world->clock().time;
  ASSERT_TRUE(WaitState(a, State::RegistrComplete));
  EXPECT_NEAR(world->clock().time - start, 8, 0.1);
  EXPECT_FLOAT_EQ(a->data.Gain, 110);
  EXPECT_FLOAT_EQ(building->MinGain, 110);
}

// Each case brings one student to a given stage, removes it by graduation or destruction, and then
// checks that the desk works on, the student behind it gets served and no fee is booked for the
// missing one.
TEST_F(FacilityTest, AStudentLeavingTheFacilitysCareFreesWhatItHeldAndIsNeverServed) {
  enum Stage { WalkingToPlace, Queued, Seated, WalkingToDesk, Served };
  struct Case {
    Stage stage;
    bool destroy;
  };
  const Case cases[] = {{WalkingToPlace, false}, {Queued, false}, {Seated, false}, {WalkingToDesk, false},
                        {Served, false},         {Queued, true},  {Seated, true},  {WalkingToDesk, true},
                        {Served, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << (c.destroy ? " destroyed" : " graduated"));
    // The framework has already run SetUp once, so tearing down first keeps the calls paired and
    // gives each case a fresh world.
    TearDown();
    SetUp();
    Build(1, 1, 2);
    Student* target = nullptr;
    Student* a = Arrive();
    std::vector<Student*> all = {a};
    if (c.stage == WalkingToDesk) {
      // Stops at the moment of assignment, before the walk to the desk is over.
      ASSERT_TRUE(RunUntil([&] { return a->curState == State::DoRegistr; }, 20));
      target = a;
    } else {
      ASSERT_TRUE(WaitState(a, State::DoRegistr));
      ASSERT_TRUE(RunUntil([&] { return !a->IsMove(); }, 10));
    }
    if (c.stage == Served) target = a;
    Student* seated = nullptr;
    // Two more students fill both seats, so that later arrivals have to use the queue places.
    if (c.stage == Seated || c.stage == Queued || c.stage == WalkingToPlace) {
      seated = Arrive();
      all.push_back(seated);
      ASSERT_TRUE(WaitState(seated, State::Registr_Chair));
      Student* other = Arrive();
      all.push_back(other);
      ASSERT_TRUE(WaitState(other, State::Registr_Chair));
      if (c.stage == Seated) target = seated;
    }
    Student* next = nullptr;  // waits with or behind the target
    auto sendNext = [&] {
      next = Arrive();
      all.push_back(next);
      return RunUntil([&] { return facility->IsListed(next); }, 20);
    };
    // Here the other student goes first and takes place 0, so the target gets place 1 and can be
    // caught on its way there.
    if (c.stage == WalkingToPlace) {
      ASSERT_TRUE(sendNext());
    }
    if (c.stage == Queued || c.stage == WalkingToPlace) {
      Student* queued = Arrive();
      all.push_back(queued);
      if (c.stage == Queued) {
        ASSERT_TRUE(WaitState(queued, State::Registr_QueueUp));
      } else {
        ASSERT_TRUE(RunUntil([&] { return HolderOfPlace(queued) == 1; }, 20));
      }
      target = queued;
    }
    ASSERT_NE(target, nullptr);
    // In the remaining stages the student behind is sent after the target.
    if (!next) {
      ASSERT_TRUE(sendNext());
    }
    if (c.stage == WalkingToPlace) {
      ASSERT_EQ(target->curState, State::Go2Registr);
    }
    // After the run the raw pointer cannot tell whether the student still exists; the Ref can.
    const eng::Ref<Student> gone(target);
    if (c.destroy)
      eng::GameObject::Destroy(&target->gameObject());
    else
      target->ChangeState(State::Graduate);
    // Long enough for up to four services of ten seconds with their walks, and for a graduate to
    // walk out.
    RunFor(90);
    EXPECT_FALSE(Eq(desk[0])->IsWork && !Eq(desk[0])->GetComponent<StubDesk>()->current) << "the desk is not held for nobody";
    EXPECT_NE(RowOf(next->curState).family, Family::Registration) << "the one behind was served and left";
    EXPECT_FALSE(gone) << "the graduate walked out and was removed (or was destroyed)";
    EXPECT_FALSE(facility->IsListed(target));
    const float servedByOthers = building->MinGain;
    int served = 0;
    for (Student* s : all)
      if (s != target) ++served;
    // In the Queued case five students were sent and four served, so 400 is expected; in the
    // Served case two were sent and one served, so 100.
    EXPECT_FLOAT_EQ(servedByOthers, 100.0f * static_cast<float>(served)) << "nothing paid for the one gone";
  }
}

}  // namespace GF::facilitytest
