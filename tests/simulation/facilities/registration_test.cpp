// The registration office: only a staffed desk serves, only its receptionist buffs the fee and
// the time, the guide is served in 2 s, a full office turns a passer-by back to the street and
// gives its place back, and a served student is enrolled (on map 3 straight into a lesson).
#include "simulation/facilities/registration.hpp"

#include <gtest/gtest.h>

#include "facility_fixture.hpp"
#include "simulation/facilities/lilun.hpp"

namespace GF::facilitytest {
namespace {

// Unlike the stub with needStaff off, these desks serve nobody until someone is hired, so most
// tests call Hire before the first student arrives.
class RegistrationTest : public FacilityTest {
 protected:
  void BuildOffice(int desks, int chairs, int places) {
    Build<Registration, Registration_OfficeTable, Registration_Chair>(desks, chairs, places);
  }
};

TEST_F(RegistrationTest, TheFeeAndTimeCarryOnlyTheServingReceptionistsBuffsAndTheGuideTakesTwoSeconds) {
  struct Case {
    const char* name;
    std::vector<Buff> buffs;
    bool guide;
    bool chairStaffBuff;  // a staff on the chair holding both buffs, which must not count
    float paid, seconds;
  };
  // The guide's 2 seconds are fixed: buff 18 would make them 1.6, outside the tolerance of 0.1,
  // while the fee is still raised to 110.
  const Case cases[] = {
      {"fee buff", {{19, 10, ""}}, false, false, 110, 10},
      {"time buff", {{18, 20, ""}}, false, false, 100, 8},
      {"another piece's staff", {}, false, true, 100, 10},
      {"guide", {{18, 20, ""}, {19, 10, ""}}, true, false, 110, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    BuildOffice(1, 1, 1);
    Hire(desk[0], c.buffs);
    // If the chair's staff counted, the result would be 150 in 5 seconds instead of 100 in 10.
    if (c.chairStaffBuff) Hire(chair[0], {{18, 50, ""}, {19, 50, ""}});
    // Arrive is not used because isGuide has to be set before the student is sent in.
    Student* s = Make(-10, State::Npc);
    s->isGuide = c.guide;
    s->ChangeState(State::Go2Registr);
    ASSERT_TRUE(WaitState(s, State::DoRegistr));
    ASSERT_TRUE(RunUntil([&] { return !s->IsMove(); }, 10));
    const double start = world->clock().time;
    ASSERT_TRUE(WaitState(s, State::RegistrComplete, 20));
    EXPECT_NEAR(world->clock().time - start, c.seconds, 0.1);
    EXPECT_FLOAT_EQ(s->data.Gain, c.paid);
    EXPECT_FLOAT_EQ(building->MinGain, c.paid);
  }
}

// The chair's two seats go to a and b, which leaves c the queue. After the hire a takes the desk,
// c moves into the seat a left, and b stays seated.
TEST_F(RegistrationTest, NobodyIsServedBeforeAReceptionistIsHiredAndTheHireServesTheFirstListed) {
  BuildOffice(1, 1, 2);
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::Registr_Chair));
  Student* b = Arrive();
  ASSERT_TRUE(WaitState(b, State::Registr_Chair));
  Student* c = Arrive();
  ASSERT_TRUE(WaitState(c, State::Registr_QueueUp));
  RunFor(20);
  EXPECT_FALSE(Eq(desk[0])->IsWork);
  Hire(desk[0]);
  // The hire alone starts nothing; the notice makes the facility look at its waiting students
  // again.
  MVC::Facade::getInstance().SendNotification(MSG::BuildEquipment);
  EXPECT_EQ(a->curState, State::DoRegistr);
  EXPECT_EQ(c->curState, State::Registr_Chair) << "the queued one takes the freed seat";
}

TEST_F(RegistrationTest, AFullOfficeSendsTheNewcomerBackToTheStreetAndGivesItsPlaceBack) {
  BuildOffice(1, 0, 1);
  Hire(desk[0]);
  // The count is set by hand so that the turned-away student's share can be seen: c going back
  // takes it from 3 to 2.
  manager->fakeStudentCount = 3;
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoRegistr));
  Student* b = Arrive();
  ASSERT_TRUE(WaitState(b, State::Registr_QueueUp));
  Student* c = Arrive();
  // The registration office returns c to the Npc state itself, so the exact state can be awaited
  // here.
  ASSERT_TRUE(WaitState(c, State::Npc));
  EXPECT_EQ(manager->fakeStudentCount, 2);
  EXPECT_FALSE(facility->IsListed(c));
  EXPECT_NE(GameManager::FindIn(manager->Npcs, c), nullptr) << "a passer-by again";
  EXPECT_EQ(c->_ai->graphMask, Student::kMaskOutdoor);
}

// The checks follow the completion without another frame, so enrolment, both counts and the hunger
// timer must all be done in that same step.
TEST_F(RegistrationTest, AServedStudentIsEnrolledAndCounted) {
  BuildOffice(1, 0, 1);
  Hire(desk[0]);
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::RegistrComplete));
  ASSERT_EQ(manager->Students.size(), 1u);
  EXPECT_EQ(manager->Students[0].student.Get(), a);
  EXPECT_EQ(manager->CurStudentCount(), 1);
  EXPECT_EQ(manager->TotalStudentCount(), 1);
  EXPECT_TRUE(a->HungerRunning());
}

// The student graduates during its ten seconds at the desk. The desk must pass to b without a
// completion notice or a fee for a, so the first notice counted is b's.
TEST_F(RegistrationTest, AStudentGoneFromTheDeskIsRetriedPastWithoutACompletionNotice) {
  BuildOffice(1, 1, 1);
  Hire(desk[0]);
  int notices = 0;
  struct Listener : ComponentEx {
    // Points at the test's local counter and has to be set before the first notice arrives, since
    // the handler increments through it unchecked.
    int* n = nullptr;
    std::vector<std::string> ListNotificationInterests() override { return {MSG::RegistrComplete}; }
    void HandleNotification(const MVC::INotification&) override { ++*n; }
  };
  Listener* l = world->CreateObject("tutorial")->AddComponent<Listener>();
  l->n = &notices;
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoRegistr));
  ASSERT_TRUE(RunUntil([&] { return !a->IsMove(); }, 10));
  Student* b = Arrive();
  ASSERT_TRUE(WaitState(b, State::Registr_Chair));
  // Holding the shared record keeps the student's data readable after the student object itself is
  // gone.
  const std::shared_ptr<StudentData> record = a->Record();
  a->ChangeState(State::Graduate);
  ASSERT_TRUE(WaitState(b, State::DoRegistr, 15));
  EXPECT_EQ(notices, 0);
  EXPECT_FLOAT_EQ(record->Gain, 0);
  EXPECT_EQ(record->curState, static_cast<int>(State::Graduate));
  ASSERT_TRUE(WaitState(b, State::RegistrComplete, 20));
  EXPECT_EQ(notices, 1);
  // One fee of 100, from b alone.
  EXPECT_FLOAT_EQ(building->MinGain, 100);
}

}  // namespace
}  // namespace GF::facilitytest
