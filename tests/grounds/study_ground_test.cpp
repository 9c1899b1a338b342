// The study-computer grounds on the kit: walk targets, seat and facing, states, the skill field
// and its buffs, the order of the completion steps, the queue moving up, turning away, the build
// retry, the coach's work and idle, and the guard for a student that graduates at a computer.
#include "grounds/computers/study_ground.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ground_fixture.hpp"

namespace GF::groundtest {
namespace {

// Brings the angle into the range above -180 up to and including 180, so headings compare
// directly: 270 becomes -90, and -180 becomes 180.
float Yaw(const eng::Transform& t) {
  float y = std::fmod(t.EulerAngles().y, 360.0f);
  return y > 180 ? y - 360 : (y <= -180 ? y + 360 : y);
}

class StudyGroundTest : public GroundTest {
 protected:
  // The computer and platform types must match the ground type, so they are chosen together here.
  // Any row whose ground is not SubjectOne is built as SubjectFour.
  StudyGround* Build(const GroundRow& r, int computers = 2, int places = 3) {
    if (r.ground == "SubjectOne") return BuildStudy<SubjectOne, SubjectOne_Computer, SubjectOne_Platform>(r, computers, places);
    return BuildStudy<SubjectFour, SubjectFour_Computer, SubjectFour_Platform>(r, computers, places);
  }
  Coach4One* Coach(std::vector<Buff> buffs = {}) { return Hire<Coach4One>(platform, std::move(buffs)); }
  // The service state alone is not enough, because a student enters it while still walking to the
  // computer. The switched-off walking component marks the moment it sits.
  bool Seated(Student* s) {
    return RunUntil([&] { return s->curState == study->desc.serviceState && !s->_ai->IsActiveAndEnabled(); }, 30);
  }
};

const GroundRow* kStudyRows[] = {&kGrounds[0], &kGrounds[1], &kGrounds[2]};

TEST_F(StudyGroundTest, EachComputerGroundWalksSeatsFacesBuffsAndCompletesInItsOrder) {
  for (const GroundRow* row : kStudyRows) {
    SCOPED_TRACE(std::string(row->building));
    TearDown();
    SetUp();
    // Heard before the ground retries its queue onto the freed computer.
    CompletionSpy* spy = world->CreateObject("spy")->AddComponent<CompletionSpy>();
    Build(*row);
    // Two staffed pieces, each with one 10 % buff of the row's time id; the coach also raises
    // gain by 10 % and skill by 20 %.
    Coach({{row->time.buff, 10, ""}, {row->gain.buff, 10, ""}, {row->skill.buff, 20, ""}});
    Hire(computer[1], {{row->time.buff, 10, ""}}, "zhuli_0");
    // The spy had to exist before the ground, but its station can only be set once the computers
    // are built.
    spy->station = Eq(computer[0]);
    const float base = 20;  // property 8
    // The two time buffs multiply: 20 * 0.9 * 0.9 = 16.2 s. Adding them to 20 % would give 16 s,
    // which the completion check below would also reject.
    EXPECT_FLOAT_EQ(computer[0]->GetTime(*Make()), base * 0.9f * 0.9f);

    const float money = manager->Money();
    Student* a = Arrive(row->go2);
    ASSERT_TRUE(WaitState(a, row->work));
    EXPECT_TRUE(Eq(computer[0])->IsWork);
    // Read while the student is still on its way: the walk target is a point beside the computer,
    // not the seat checked further down.
    EXPECT_NEAR(eng::Vec3::Distance(a->_ai->Destination(), computer[0]->transform().Position() + row->approach), 0, 1e-4);
    ASSERT_TRUE(Seated(a));
    // Taken once seated, so the measured time is service alone, without the walk.
    const double start = world->clock().time;
    EXPECT_NEAR(eng::Vec3::Distance(a->transform().Position(), computer[0]->transform().Position() + eng::Vec3{-1.2f, 0.35f, 0}), 0, 1e-4);
    EXPECT_NEAR(Yaw(a->transform()), 90, 0.01);
    EXPECT_EQ(a->_anim->CurrentClip(), "usepc1");
    Student* b = Arrive(row->go2);
    ASSERT_TRUE(WaitState(b, row->work)) << "the second computer";
    Student* c = Arrive(row->go2);
    ASSERT_TRUE(WaitState(c, row->queue));
    // The cosine of the difference is 1 whenever both headings agree up to full turns, so -90 and
    // 270 count as equal.
    EXPECT_NEAR(std::cos((Yaw(c->transform()) - row->facingY) * 3.14159265f / 180), 1, 1e-5);

    ASSERT_TRUE(WaitState(a, row->complete));
    EXPECT_NEAR(world->clock().time - start, 16.2, 0.05);
    ASSERT_EQ(spy->heard.size(), 1u);
    // The first value heard is the computer's busy flag at the moment of the announcement. It must
    // already be down, or a listener looking for a free computer would pass this one over.
    EXPECT_FALSE(spy->heard[0].first) << "released before the announce";
    EXPECT_EQ(spy->heard[0].second, row->complete);
    // The skill buff gives 15 * 1.2 = 18; the gain buff below turns 20 into 22. Building, student
    // and manager must all show the same 22.
    EXPECT_FLOAT_EQ(a->data.*(row->field), 15 * 1.2f);
    EXPECT_FLOAT_EQ(building->MinGain, 22);
    EXPECT_FLOAT_EQ(a->data.Gain, 22);
    EXPECT_FLOAT_EQ(manager->Money() - money, 22);
    // The world is not stepped after the completion is seen, so the queued student must have been
    // moved on within that same step.
    EXPECT_EQ(c->curState, row->work) << "the completion retried the queue";
    EXPECT_EQ(HolderOfPlace(c), -1);
  }
}

TEST_F(StudyGroundTest, FourArrivalsOnOneComputerMoveUpInOnePass) {
  Build(kGrounds[0], 1, 3);
  Coach();
  Student* a = Arrive(State::Go2SubjectOne);
  ASSERT_TRUE(WaitState(a, State::DoSubjectOne));
  std::vector<Student*> q;
  for (int i = 0; i < 3; ++i) {
    q.push_back(Arrive(State::Go2SubjectOne));
    ASSERT_TRUE(WaitState(q.back(), State::SubjectOne_QueueUp));
    EXPECT_EQ(HolderOfPlace(q.back()), i);
  }
  // When the only computer frees, the first in the queue takes it and the others shift by one:
  // places 1 and 2 become 0 and 1, and the last place is left empty.
  ASSERT_TRUE(WaitState(a, State::SubjectOneComplete));
  EXPECT_EQ(q[0]->curState, State::DoSubjectOne);
  EXPECT_EQ(HolderOfPlace(q[1]), 0);
  EXPECT_EQ(HolderOfPlace(q[2]), 1);
  EXPECT_FALSE(building->QueueUpData[2].student);
}

TEST_F(StudyGroundTest, ANewcomerFindingAllFullChoosesAgainOutdoorsUnlisted) {
  Build(kGrounds[0], 1, 1);
  Coach();
  Student* a = Arrive(State::Go2SubjectOne);
  ASSERT_TRUE(WaitState(a, State::DoSubjectOne));
  Student* b = Arrive(State::Go2SubjectOne);
  ASSERT_TRUE(WaitState(b, State::SubjectOne_QueueUp));
  Student* c = Arrive(State::Go2SubjectOne);
  // The walking state on the way here belongs to the same family, so the wait ends only when the
  // student has picked a different goal.
  ASSERT_TRUE(RunUntil([&] { return RowOf(c->curState).family != Family::SubjectOne; }, 30));
  EXPECT_FALSE(study->IsListed(c));
  EXPECT_EQ(c->_ai->graphMask, Student::kMaskOutdoor);
}

TEST_F(StudyGroundTest, ADestroyedQueuedStudentFreesItsPlace) {
  Build(kGrounds[2], 1, 2);
  Coach();
  Student* a = Arrive(State::Go2SubjectFour);
  ASSERT_TRUE(WaitState(a, State::DoSubjectFour));
  Student* b = Arrive(State::Go2SubjectFour);
  ASSERT_TRUE(WaitState(b, State::SubjectFour_QueueUp));
  Student* c = Arrive(State::Go2SubjectFour);
  ASSERT_TRUE(WaitState(c, State::SubjectFour_QueueUp));
  // The destroyed student held the front place with another behind it, so a stale entry would
  // block the computer for the whole queue.
  eng::GameObject::Destroy(&b->gameObject());
  ASSERT_TRUE(WaitState(a, State::SubjectFourComplete));
  EXPECT_EQ(c->curState, State::DoSubjectFour) << "the one behind took the computer";
  Student* d = Arrive(State::Go2SubjectFour);
  ASSERT_TRUE(WaitState(d, State::SubjectFour_QueueUp));
  // The front place must be usable again for a newcomer, not just skipped when the queue is
  // served.
  EXPECT_EQ(HolderOfPlace(d), 0);
  EXPECT_EQ(study->_queueStudents.size(), 2u) << "the gone entry was pruned";
}

TEST_F(StudyGroundTest, AnUnbuiltComputerIsNeverChosenAndBuildingItServesTheFirstQueued) {
  Build(kGrounds[0], 1, 2);
  Coach();
  // The coach is already hired, so the level is the only thing that keeps the computer from being
  // used.
  Eq(computer[0])->Level = 0;
  Student* a = Arrive(State::Go2SubjectOne);
  ASSERT_TRUE(WaitState(a, State::SubjectOne_QueueUp));
  Student* b = Arrive(State::Go2SubjectOne);
  ASSERT_TRUE(WaitState(b, State::SubjectOne_QueueUp));
  RunFor(5);
  EXPECT_EQ(a->curState, State::SubjectOne_QueueUp);
  Eq(computer[0])->Level = 1;
  // Raising the level alone serves nobody; the notification makes the ground go through its queue.
  // The checks follow without a step, so this happens inside the call.
  MVC::Facade::getInstance().SendNotification(MSG::BuildEquipment);
  EXPECT_EQ(a->curState, State::DoSubjectOne);
  EXPECT_EQ(HolderOfPlace(b), 0);
}

TEST_F(StudyGroundTest, WithoutACoachArrivalsTurnToTheWayOutUnpaidAndStayListed) {
  Build(kGrounds[1], 2, 2);
  CompletionSpy* spy = world->CreateObject("spy")->AddComponent<CompletionSpy>();
  Student* a = Arrive(State::Go2SubjectOne);
  ASSERT_TRUE(WaitState(a, State::SubjectOneComplete, 30, 0.02));
  EXPECT_FALSE(Eq(computer[0])->IsWork);
  EXPECT_EQ(HolderOfPlace(a), -1);
  EXPECT_TRUE(study->IsListed(a));
  // The student reaches the same completion state as a served one, so only pay, skill and the
  // announcement tell them apart. The extra seconds would let a late payment show.
  RunFor(5);
  EXPECT_FLOAT_EQ(a->data.Gain, 0);
  EXPECT_FLOAT_EQ(a->data.SubjectOneSpeed, 0);
  EXPECT_TRUE(spy->heard.empty());
}

TEST_F(StudyGroundTest, TheCoachPacesWhileAnyComputerIsBusyAndIdlesAfterTheLast) {
  Build(kGrounds[0], 2, 2);
  Coach4One* coach = Coach();
  Student* a = Arrive(State::Go2SubjectOne);
  ASSERT_TRUE(WaitState(a, State::DoSubjectOne));
  // The head start leaves a gap between the two completions. The check 1.5 s after the first one
  // falls inside it, while the second computer is still busy.
  RunFor(2);
  Student* b = Arrive(State::Go2SubjectOne);
  ASSERT_TRUE(WaitState(b, State::DoSubjectOne));
  EXPECT_TRUE(coach->isWork);
  ASSERT_TRUE(WaitState(a, State::SubjectOneComplete));
  RunFor(1.5);
  EXPECT_TRUE(coach->isWork) << "one computer is still busy";
  ASSERT_TRUE(WaitState(b, State::SubjectOneComplete));
  RunFor(1.1);
  EXPECT_FALSE(coach->isWork);
  EXPECT_NEAR(eng::Vec3::Distance(coach->transform().Position(), coach->bornPos), 0, 1e-3);
  EXPECT_TRUE(coach->IdleCycleRunning());
}

TEST_F(StudyGroundTest, AGraduateAtAComputerOnlyFreesItAndTheNextIsServed) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "graduated");
    TearDown();
    SetUp();
    Build(kGrounds[0], 1, 2);
    Coach();
    Student* a = Arrive(State::Go2SubjectOne);
    ASSERT_TRUE(Seated(a));
    Student* b = Arrive(State::Go2SubjectOne);
    ASSERT_TRUE(WaitState(b, State::SubjectOne_QueueUp));
    // Becomes null if the student is destroyed, so the checks on its data below are skipped in
    // that case.
    const eng::Ref<Student> gone(a);
    if (destroy)
      eng::GameObject::Destroy(&a->gameObject());
    else
      a->ChangeState(State::Graduate);
    ASSERT_TRUE(WaitState(b, State::SubjectOneComplete, 60));
    if (gone) {
      EXPECT_FLOAT_EQ(gone->data.Gain, 0);
      EXPECT_FLOAT_EQ(gone->data.SubjectOneSpeed, 0);
      EXPECT_EQ(gone->curState, State::Graduate);
    }
    // One unbuffed payment is 20; a total of 40 would mean that the student who left early was
    // paid as well.
    EXPECT_FLOAT_EQ(building->MinGain, 20) << "only the one served paid";
    EXPECT_FALSE(study->IsListed(a));
  }
}

TEST_F(StudyGroundTest, InstanceIsClearedWhenTheGroundGoes) {
  Build(kGrounds[0], 1, 1);
  EXPECT_EQ(SubjectOne::Instance, study);
  eng::GameObject::Destroy(ground);
  // The instance pointer is read after a step, once the destruction has gone through.
  world->Step(1.0 / 30);
  EXPECT_EQ(SubjectOne::Instance, nullptr);
}

}  // namespace
}  // namespace GF::groundtest
