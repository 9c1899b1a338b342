// The map-3 machine grounds: the use point, the hidden run stretched over the service time, the
// order of the run's end, the bare skill, the queue and the build retry, the clip events and
// their effects, a run without time, a level-up under way, a graduate inside a machine and the
// hunger of a hidden student.
#include "grounds/machines/machine_ground.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.hpp"
#include "machine_fixture.hpp"

namespace GF::groundtest {
namespace {

// Runs the four machine grounds through the same fixture and checks a student's visit from arrival
// to payment. Build sets up ground k, Arrive sends a student, and EnterTime waits until it is
// hidden inside and gives the start from which later moments are measured. The index k ties
// together this table, kUseOffsets and the switch in Build, so their order must agree. Times are
// seen at frame ends, hence the tolerance of one frame in the comparisons.
const MachineCase kCases[] = {{&kGrounds[6], "yaluji_yalu", 14},
                              {&kGrounds[7], "wajueji_watu", 11},
                              {&kGrounds[8], "zhatuche_daotu", 13},
                              {&kGrounds[9], "zhuangzaiji_zhuangtu", 12}};
// Offsets from the machine's position. The excavator's z of 4 comes from the offsetX that
// BuildMachines sets, while the others use their row's approach point.
const eng::Vec3 kUseOffsets[] = {{10, 0.35f, 0}, {0, 0.35f, 4}, {0, 0.35f, 13}, {0, 0.35f, 8}};
constexpr double kFrame = 1.0 / 30;

// Brings the yaw into the range above -180 up to 180. fmod keeps the sign, so both ends need a
// correction: 270 becomes -90, -270 becomes 90 and -180 becomes 180.
float Yaw(const eng::Transform& t) {
  float y = std::fmod(t.EulerAngles().y, 360.0f);
  return y > 180 ? y - 360 : (y <= -180 ? y + 360 : y);
}

class MachineTest : public MachineGroundTest {
 protected:
  // By default the first machine is built and the second is at level 0, so one student at a time
  // can be served. The seconds go into the machine row, and clip is the length of the work clip.
  MachineGround* Build(int k, std::vector<int> levels = {1, 0}, int places = 2, int seconds = 15, float clip = 12) {
    const MachineCase& c = kCases[k];
    switch (k) {
      case 0: return BuildMachines<S3YLJ, Yaluji_Yaluji, YalujiEvent>(c, levels, places, seconds, clip);
      case 1: return BuildMachines<S3WJJ, Wajueji_Wajueji, WajuejiEvent>(c, levels, places, seconds, clip);
      case 2: return BuildMachines<S3ZTC, Zhangtuche_ZhangtuChe, ZhangtucheEvent>(c, levels, places, seconds, clip);
      default: return BuildMachines<S3ZZJ, Zhangzaiji_Zhuangzaiji, ZhangzaijiEvent>(c, levels, places, seconds, clip);
    }
  }
  // Summing all four fields lets a test show that nothing was taught besides the expected field:
  // the sum equals that field only if the others stayed at zero.
  float Map3Skills(const Student& s) const {
    return s.data.SubjectOneSpeed + s.data.SubjectTwoSpeed + s.data.SubjectThreeSpeed + s.data.SubjectFourSpeed;
  }
  // Frames until the student is inside; the game time then.
  double EnterTime(Student* s) {
    EXPECT_TRUE(RunUntil([&] { return Hidden(s); }, 40));
    return world->clock().time;
  }
};

TEST_F(MachineTest, EachGroundHidesTheStudentForItsTimeThenShowsPaysAndTeachesTheBareProperty) {
  for (int k = 0; k < 4; ++k) {
    const GroundRow& row = *kCases[k].row;
    SCOPED_TRACE(std::string(row.ground));
    TearDown();
    SetUp();
    // The spy belongs to the world, so it is made anew after each SetUp and before the ground can
    // send a completion.
    MachineSpy* spy = world->CreateObject("spy")->AddComponent<MachineSpy>();
    Build(k);
    S3Staff* instructor = Instructor(cabinet);
    spy->stations = {Eq(machine[0])};
    const float money = manager->Money();

    Student* a = Arrive(row.go2);
    ASSERT_TRUE(WaitState(a, row.work));
    const eng::Vec3 use = machine[0]->transform().Position() + kUseOffsets[k];
    EXPECT_NEAR(eng::Vec3::Distance(a->_ai->Destination(), use), 0, 1e-4);
    const double start = EnterTime(a);
    EXPECT_LT(eng::Vec3::Distance(a->transform().Position(), use), 0.3f);
    eng::Animation* anim = models[0]->GetComponent<eng::Animation>();
    EXPECT_TRUE(anim->IsPlaying(kCases[k].clip));
    EXPECT_FLOAT_EQ(anim->Speed(kCases[k].clip), 12.0f / 15.0f) << "one pass spans the run";
    EXPECT_TRUE(instructor->_isWork);

    ASSERT_TRUE(RunUntil([&] { return !Hidden(a); }, 40));
    EXPECT_NEAR(world->clock().time - start, 15, kFrame + 1e-3);
    EXPECT_EQ(a->curState, row.complete);
    EXPECT_FALSE(Eq(machine[0])->IsWork);
    EXPECT_FLOAT_EQ(a->data.*(row.field), 20) << "15 of its own and 5 of the cabinet, no buff";
    EXPECT_FLOAT_EQ(Map3Skills(*a), 20);
    // 45 from the machine row and 5 from the cabinet row. The student's Gain, the building's
    // MinGain and the manager's money must all show the same payment.
    EXPECT_FLOAT_EQ(a->data.Gain, 50);
    EXPECT_FLOAT_EQ(building->MinGain, 50);
    EXPECT_FLOAT_EQ(manager->Money() - money, 50);
    ASSERT_EQ(spy->heard.size(), 1u);
    EXPECT_EQ(spy->heard[0].name, row.notification);
    EXPECT_EQ(spy->heard[0].student, a);
    // With the complete state checked next, this fixes the order at the run's end: the machine is
    // free and the student has changed state before the notification goes out, so a listener can
    // hand the machine on at once.
    EXPECT_FALSE(spy->heard[0].anyBusy);
    EXPECT_EQ(spy->heard[0].state, row.complete);
    EXPECT_FALSE(instructor->_isWork) << "the last busy machine ended: the walk back";
  }
}

TEST_F(MachineTest, TheQueueFacesWaitsMovesUpInOnePassAndTheBuildRetryServesAtOnce) {
  Build(0, {1, 0}, 2);
  S3Staff* instructor = Instructor(cabinet);
  Student* a = Arrive(State::Go2YLJ);
  ASSERT_TRUE(WaitState(a, State::DoYLJ));
  std::vector<Student*> q;
  for (int i = 0; i < 2; ++i) {
    q.push_back(Arrive(State::Go2YLJ));
    ASSERT_TRUE(WaitState(q.back(), State::YLJ_QueueUp));
    EXPECT_EQ(HolderOfPlace(q.back()), i);
    // The cosine of the difference avoids trouble at the wrap of angles. A tolerance of 1e-5
    // allows about a quarter of a degree around a yaw of 90.
    EXPECT_NEAR(std::cos((Yaw(q.back()->transform()) - 90) * 3.14159265f / 180), 1, 1e-5);
  }
  // One machine is built and busy and both places are held, so the fourth student finds nothing
  // free. The wait compares families because the activity it picks next is not fixed.
  Student* d = Arrive(State::Go2YLJ);
  ASSERT_TRUE(RunUntil([&] { return RowOf(d->curState).family != RowOf(State::Go2YLJ).family; }, 30));
  EXPECT_FALSE(machineGround->IsListed(d)) << "nothing free: it goes on, unlisted";
  EXPECT_EQ(d->_ai->graphMask, Student::kMaskOutdoor);

  ASSERT_TRUE(WaitState(a, State::YLJComplete, 40));
  EXPECT_EQ(q[0]->curState, State::DoYLJ) << "the earliest listed took the machine";
  EXPECT_EQ(HolderOfPlace(q[1]), 0) << "moved up in the same pass";
  EXPECT_TRUE(instructor->_isWork) << "a machine was handed out in that handling";

  Eq(machine[1])->Level = 1;
  // No world step follows before the checks, so the waiting student must be served inside this
  // call. The level is raised first because a machine at level 0 takes nobody.
  MVC::Facade::getInstance().SendNotification(MSG::BuildEquipment);
  EXPECT_EQ(q[1]->curState, State::DoYLJ);
  EXPECT_TRUE(Eq(machine[1])->IsWork);
}

TEST_F(MachineTest, ExcavatorEventsFireAtClipTimeOverSpeedAndMakeOnlyTheirOwnEffects) {
  // A clip of 12 s squeezed into a service time of 6 s plays at speed 2, so an event at clip time
  // t fires at t / 2.
  Build(1, {1, 1}, 1, 6, 12);
  EventSpy* spy = models[0]->AddComponent<EventSpy>();
  auto* r0 = models[0]->GetComponent<WajuejiEvent>();
  auto* r1 = models[1]->GetComponent<WajuejiEvent>();
  Student* a = Arrive(State::Go2WJJ);
  const double start = EnterTime(a);
  Student* b = Arrive(State::Go2WJJ);
  EnterTime(b);
  ASSERT_TRUE(RunUntil([&] { return !spy->fired.empty(); }, 2));
  const double firstDragAt = world->clock().time;
  ASSERT_TRUE(r0->objDrag);
  EXPECT_EQ(r0->objDrag->transform().Parent(), &r0->EftNode->transform());
  EXPECT_NEAR(eng::Vec3::Distance(r0->objDrag->transform().LocalPosition(), {-1.35f, 0.5f, 0}), 0, 1e-5);
  r0->Drag(Eq(machine[1])->GUID);  // another machine's event changes nothing here
  EXPECT_EQ(r0->objDrag->transform().Parent(), &r0->EftNode->transform());
  // The clock has not moved since the first drag, so the unchanged parent is the result of the
  // Drag call alone and not of a later clip event.
  EXPECT_EQ(world->clock().time, firstDragAt);

  // The second student is already inside and its run takes 6 s, so both runs are over after this
  // wait.
  RunFor(6.5);
  // The divisor 60 is 30 clip frames a second times the speed of 2. The first Drag, at clip frame
  // 29, comes 29 / 60 = 0.483 s after the start.
  const std::vector<std::pair<const char*, double>> expected = {
      {"Drag", 29 / 60.0}, {"Put", 130 / 60.0}, {"Drag", 229 / 60.0}, {"Put", 331 / 60.0}};
  ASSERT_EQ(spy->fired.size(), expected.size()) << "one pass, four events";
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(spy->fired[i].first, expected[i].first);
    EXPECT_NEAR(spy->fired[i].second - start, expected[i].second, kFrame + 1e-3) << i;
  }
  EXPECT_FALSE(r0->objDrag) << "the last put took the drag away";
  EXPECT_FALSE(r1->objDrag) << "the second machine's own pass ended the same way";
  EXPECT_FLOAT_EQ(a->data.Gain, 50) << "the run ended at 6 s";
}

TEST_F(MachineTest, APutLeavesTheWorldAfterFiveSeconds) {
  Build(1, {1, 0}, 1, 6, 12);
  auto* r0 = models[0]->GetComponent<WajuejiEvent>();
  // The receiver is called directly, without a student or a running clip, so the five seconds
  // depend on Put alone.
  r0->Drag(Eq(machine[0])->GUID);
  eng::GameObject* drag = r0->objDrag.Get();
  ASSERT_TRUE(drag);
  r0->Put(Eq(machine[0])->GUID);
  world->Step(kFrame);
  EXPECT_FALSE(r0->objDrag);
  eng::GameObject* put = eng::GameObject::Find("put(Clone)");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->transform().Parent(), nullptr);
  EXPECT_NEAR(eng::Vec3::Distance(put->transform().Position(), r0->EftNode->transform().Position() + eng::Vec3{0, -1, 0}),
              0, 1e-4);
  // A Ref turns empty when its object is destroyed, while the raw pointer would dangle. With the
  // frame stepped above, the checks fall at about 4.93 s and 5.13 s, on either side of the five
  // seconds.
  const eng::Ref<eng::GameObject> ref(put);
  RunFor(4.9);
  EXPECT_TRUE(ref);
  RunFor(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(MachineTest, TheOtherReceiversShowOneEffectUnderTheBodyAndHideIt) {
  const struct {
    int k;
    const char* effect;
    eng::Vec3 local;
    float showAt, hideAt;
  } cases[] = {{0, "dust(Clone)", {-1, 8, 0}, 1 / 30.0f, 110 / 30.0f},
               {2, "put2(Clone)", {-7, 10, 0}, 78 / 30.0f, 112 / 30.0f},
               {3, "dust(Clone)", {-2, 7, 0}, 10 / 30.0f, 60 / 30.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    TearDown();
    SetUp();
    Build(c.k, {1, 0}, 1, 12, 12);  // speed 1
    auto* r = models[0]->GetComponent<MachineEffectReceiver>();
    Student* a = Arrive(kCases[c.k].row->go2);
    const double start = EnterTime(a);
    // Both parts are needed: objEffect is empty before the first show, and once made it can exist
    // while inactive.
    RunUntil([&] { return r->objEffect && r->objEffect->ActiveSelf(); }, 5);
    EXPECT_NEAR(world->clock().time - start, c.showAt, kFrame + 1e-3);
    ASSERT_TRUE(r->objEffect);
    EXPECT_EQ(r->objEffect->Name(), c.effect);
    EXPECT_EQ(r->objEffect->transform().Parent(), &models[0]->transform().Find("cheshen")->gameObject().transform());
    EXPECT_NEAR(eng::Vec3::Distance(r->objEffect->transform().LocalPosition(), c.local), 0, 1e-5);
    // The effect is switched off but kept, so objEffect can still be read here.
    RunUntil([&] { return !r->objEffect->ActiveSelf(); }, 5);
    EXPECT_NEAR(world->clock().time - start, c.hideAt, kFrame + 1e-3);
  }
}

TEST_F(MachineTest, ARunWithoutTimeEndsInTheArrivalFrameWithTheClipSpeedLeftAlone) {
  // A service time of 0 gives no usable clip speed, since 12 / 0 is not finite; the speed must
  // therefore stay at 1. The visit still pays in full.
  Build(0, {1, 0}, 1, 0, 12);
  Student* a = Arrive(State::Go2YLJ);
  // Stopping on either condition catches a student that was hidden for a frame, which the next two
  // checks would then report.
  ASSERT_TRUE(RunUntil([&] { return Hidden(a) || a->curState == State::YLJComplete; }, 40));
  EXPECT_EQ(a->curState, State::YLJComplete);
  EXPECT_FALSE(Hidden(a));
  EXPECT_FALSE(Eq(machine[0])->IsWork);
  EXPECT_FLOAT_EQ(a->data.Gain, 50);
  EXPECT_FLOAT_EQ(models[0]->GetComponent<eng::Animation>()->Speed("yaluji_yalu"), 1);
}

TEST_F(MachineTest, AModelShownByALevelUpUnderWayStartsNoClipAndTheRunKeepsItsTime) {
  Build(0, {1, 0}, 1);
  eng::GameObject* next = Model<YalujiEvent>(machine[0], "yaluji_yalu", 12, false);
  Student* a = Arrive(State::Go2YLJ);
  const double start = EnterTime(a);
  RunFor(3);
  models[0]->SetActive(false);
  next->SetActive(true);
  // ObjCur must point to the new model before the callback runs, because the machine takes its
  // body from there. The order copies a level-up: old model off, new one on, pointer changed,
  // callback called.
  Eq(machine[0])->ObjCur = next;
  Eq(machine[0])->LevelUpCallback.Invoke();
  EXPECT_EQ(machine[0]->objBody.Get(), &next->transform().Find("cheshen")->gameObject());
  EXPECT_EQ(machine[0]->BodyObject(), machine[0]->objBody.Get()) << "the level-up smoke rises from the new body";
  ASSERT_TRUE(RunUntil([&] { return !Hidden(a); }, 40));
  // Measured from the original entry: the 3 s spent before the level-up count towards the 15 s.
  EXPECT_NEAR(world->clock().time - start, 15, kFrame + 1e-3);
  EXPECT_FALSE(next->GetComponent<eng::Animation>()->IsPlaying());
}

TEST_F(MachineTest, AGraduateInsideIsOnlyShownAgainAndTheMachineGoesToTheNext) {
  Build(0, {1, 0}, 1);
  Student* a = Arrive(State::Go2YLJ);
  EnterTime(a);
  Student* b = Arrive(State::Go2YLJ);
  ASSERT_TRUE(WaitState(b, State::YLJ_QueueUp));
  // The state changes while the student is still inside. The run must then end without pay, skill
  // or a completed state, yet still free the machine for the student in the queue.
  a->ChangeState(State::Graduate);
  ASSERT_TRUE(RunUntil([&] { return !Hidden(a); }, 40));
  EXPECT_EQ(a->curState, State::Graduate);
  EXPECT_FLOAT_EQ(a->data.Gain, 0);
  EXPECT_FLOAT_EQ(Map3Skills(*a), 0);
  EXPECT_FLOAT_EQ(building->MinGain, 0);
  EXPECT_EQ(b->curState, State::DoYLJ) << "announced and retried";
}

TEST_F(MachineTest, TheHungerOfAHiddenStudentRunsOnAfterTheRun) {
  Build(0, {1, 0}, 1);
  // Arrive would start the student as Npc, so it is made directly in a state in which hunger runs.
  // The second check shows that being hidden did not stop it for good.
  Student* a = Make(-10, State::Go2Idle);  // a restored student: its hunger runs
  ASSERT_TRUE(a->HungerRunning());
  a->ChangeState(State::Go2YLJ);
  EnterTime(a);
  ASSERT_TRUE(RunUntil([&] { return !Hidden(a); }, 40));
  EXPECT_TRUE(a->HungerRunning());
}

TEST_F(MachineTest, CabinetInstructorsBuffTimeAndGainButNotSkill) {
  Build(0, {1, 0}, 1);
  Instructor(cabinet, {{44, 10, ""}, {48, 10, ""}});
  // This cabinet is not linked to the machine, yet its instructor's buffs count. Its own 5 does
  // not: the base gain stays 45 + 5 = 50.
  S3_Gongjugui* second = Piece<S3_Gongjugui>("gongjugui2", cabinetRow, {-12, 0, kCabinetZ});
  Instructor(second, {{44, 10, ""}, {48, 10, ""}}, "zhidaoyuan2_0");
  Student* probe = Make();
  // The two instructors' buffs multiply and are not added: 15 s becomes 12.15 s, where a sum of 20
  // percent would give 12. The gain goes from 50 to 60.5 in the same way, and the skill stays 15 +
  // 5 = 20.
  EXPECT_FLOAT_EQ(machine[0]->GetTime(*probe), 15 * 0.9f * 0.9f);
  EXPECT_FLOAT_EQ(machine[0]->GetGain(*probe), 50 * 1.1f * 1.1f);
  EXPECT_FLOAT_EQ(machine[0]->GetSpeed(*probe), 20);
}

}  // namespace
}  // namespace GF::groundtest
