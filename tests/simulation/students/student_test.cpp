// The student actor on a small street and room: state entry, arrival at a way in and out, the
// order of callback and arrival action, the fallback without a facility, leaving the school,
// hunger, bubbles and the pay-out.
#include "simulation/students/student.hpp"

#include <gtest/gtest.h>

#include "data/text/localization.hpp"
#include "simulation/students/way_in_registry.hpp"
#include "student_fixture.hpp"

namespace GF::studenttest {
namespace {

// Runs single students in a simulated world and checks what the state machine leaves behind: agent
// destination, speed and graph mask, clip, current and last state, bubble, record and log. A test
// makes a student with Make, moves it with ChangeState or Move2Pos, then steps the world until a
// condition holds or a time runs out. Facilities are stood in for by handlers put in
// WayInRegistry, which the student calls on arrival. Positions are compared on the ground plane
// only, so height plays no part in whether a student has arrived.
eng::Vec3 Flat(eng::Vec3 p) { return {p.x, 0, p.z}; }
bool Near(eng::Vec3 a, eng::Vec3 b) { return eng::Vec3::Distance(Flat(a), Flat(b)) < 1e-3f; }

// Each row gets a fresh student whose mask and speed are first set to values the state has to
// replace or keep. The ranges are a base speed give or take a tenth: 7.5 gives 6.75 to 8.25 for a
// walk, 12.5 gives 11.25 to 13.75 for a run, and an ill student walks at half.
TEST_F(StudentTest, EnteringAStateSetsDestinationClipSpeedAndMask) {
  struct Case {
    State state;
    bool ill;
    std::vector<eng::Vec3> destinations;  // any of them
    std::vector<std::string> clips;       // any of them
    float minSpeed, maxSpeed;             // a negative minimum: the speed it had
    int mask;
  };
  const Case cases[] = {
      {State::Go2Registr, false, {{0, 0, 5}}, {"run"}, 11.25f, 13.75f, 1},
      {State::Go2Toilet, false, {{0, 0, 5}}, {"run"}, 11.25f, 13.75f, 1},
      {State::Go2SubjectOne, false, {{0, 0, 5}}, {"walk"}, 6.75f, 8.25f, 1},
      {State::Go2SubjectOne, true, {{0, 0, 5}}, {"limpwalk"}, 3.375f, 4.125f, 1},
      {State::Go2Medical, false, {{0, 0, 5}}, {"limpwalk"}, 6.75f, 8.25f, 1},
      {State::Go2Idle, false, {{10, 0, 0}}, {"walk"}, 6.75f, 8.25f, 1},
      {State::SubjectOneComplete, false, {{0, 0, 5}}, {"walk"}, 6.75f, 8.25f, 1},
      {State::Toilet_QueueUp, false, {{10, 0, 0}}, {"idle1"}, -1, 0, 1},
      {State::ShopPay_QueueUp, false, {{10, 0, 0}}, {"checkout"}, -1, 0, 1},
      {State::DoPay, false, {{10, 0, 0}}, {"lineupandfood"}, -1, 0, 1},
      {State::Npc, false, {{-10, 0, 0}}, {"walk"}, -1, 0, 1},
      {State::Graduate, false, {{-20, 0, 0}, {20, 0, 0}}, {"walk", "run"}, 6.75f, 13.75f, 1},
      {State::Temp, false, {{-10, 0, 0}}, {"walk"}, 6.75f, 8.25f, 1},
  };
  for (const Case& c : cases) {
    Student* s = Make(0, State::Go2Idle);
    // Illness is set before the state change because clip and speed are chosen on entry. The speed
    // of 99 lies outside every range in the table, so a state that forgets to set a speed fails.
    s->isIll = c.ill;
    s->_ai->graphMask = 2;
    s->_ai->speed = 99;
    s->ChangeState(c.state);
    std::string name(RowOf(c.state).name);
    EXPECT_EQ(s->data.curState, static_cast<int>(c.state)) << name;
    bool destinationOk = false;
    for (eng::Vec3 d : c.destinations) destinationOk |= Near(s->_ai->Destination(), d);
    EXPECT_TRUE(destinationOk) << name;
    std::string clip = s->_anim->CurrentClip();
    EXPECT_NE(std::find(c.clips.begin(), c.clips.end(), clip), c.clips.end()) << name << " plays " << clip;
    // A standing or queueing state must leave the speed alone, so the 99 from above has to be
    // there still.
    if (c.minSpeed < 0) {
      EXPECT_EQ(s->_ai->speed, 99) << name;
    } else {
      EXPECT_GE(s->_ai->speed, c.minSpeed) << name;
      EXPECT_LE(s->_ai->speed, c.maxSpeed) << name;
    }
    // A graduate may walk or run, so its row spans both ranges. The limit of 10 falls between the
    // fastest walk, 8.25, and the slowest run, 11.25, and ties the clip to the speed.
    if (c.state == State::Graduate) {
      EXPECT_EQ(clip == "run", s->_ai->speed > 10) << "a runner runs";
    }
    // The comparison and the "or" bind before the "?", so a leaving role or Npc expects 1, the
    // outdoor mask, and any other state must keep the 2 set above.
    EXPECT_EQ(s->_ai->graphMask, RowOf(c.state).role == Role::Leaving || c.state == State::Npc ? 1 : 2) << name;
    eng::GameObject::Destroy(&s->gameObject());
    world->Step(1.0 / 30);
  }
}

TEST_F(StudentTest, AWayInHandsOverOnTheFacilityGraphAndAWayOutChoosesAgainOutdoors) {
  int calls = 0, maskAtCall = 0;
  // The handler plays the facility: it stops the student and moves it on to DoToilet. It notes the
  // mask at the call, since the switch to the facility graph has to come before the handover.
  WayInRegistry::Register(State::Go2Toilet, manager, [&](Student& s) {
    ++calls;
    maskAtCall = s._ai->graphMask;
    s.StopMove({0, 90, 0});
    s.ChangeState(State::DoToilet);
  });
  Student* s = Make(-10, State::Go2Idle);
  s->ChangeState(State::Go2Toilet);
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 10));
  EXPECT_EQ(maskAtCall, 2);
  // Two more seconds in DoToilet show that one arrival is handed over once, not again on later
  // frames.
  RunFor(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s->curState, State::DoToilet);
  s->ChangeState(State::ToiletComplete);  // agent on again, out through the door
  EXPECT_TRUE(s->_ai->Enabled());
  ASSERT_TRUE(RunUntil([&] { return s->curState != State::ToiletComplete; }, 5));
  EXPECT_EQ(s->_ai->graphMask, 1);
  EXPECT_EQ(s->curState, State::Go2Idle);  // no campus here: only idle has room
  // The last state is Go2Idle as well, not ToiletComplete: the way out leaves no trace in it.
  EXPECT_EQ(s->lastState, State::Go2Idle);
  // The handler refers to locals of this test, so it is taken out before they go.
  WayInRegistry::Unregister(State::Go2Toilet, manager);
  EXPECT_EQ(WayInRegistry::Find(State::Go2Toilet), nullptr);
}

// The walk starts in Go2Idle, but its callback changes the state to Go2Moto. The arrival must then
// act for Go2Moto, which calls the handler, and not for the idle state the walk began in.
TEST_F(StudentTest, TheCallbackRunsFirstAndTheStateItSetsDecidesTheArrival) {
  int motoCalls = 0;
  int64_t frameOfCallback = -1, frameOfMoto = -1;
  WayInRegistry::Register(State::Go2Moto, manager, [&](Student& s) {
    ++motoCalls;
    frameOfMoto = world->clock().frameCount;
    EXPECT_EQ(s._ai->graphMask, 2);
  });
  Student* s = Make(0, State::Go2Idle);
  s->ChangeState(State::Go2Idle);
  s->Move2Pos({-10, 0, 0}, [&](Student& st) {
    frameOfCallback = world->clock().frameCount;
    st.ChangeState(State::Go2Moto);  // keeps its destination: arrives where it stands
  });
  // Straight after Move2Pos the callback is only scheduled and _callback is still empty; one frame
  // later nothing is scheduled any more.
  EXPECT_TRUE(s->HasScheduledCallback());
  EXPECT_FALSE(s->_callback);
  world->Step(1.0 / 30);
  EXPECT_FALSE(s->HasScheduledCallback());
  ASSERT_TRUE(RunUntil([&] { return motoCalls > 0; }, 5));
  EXPECT_EQ(motoCalls, 1);
  // Equal frames pass, because callback and handover may share a frame; only a handover before the
  // callback is wrong.
  EXPECT_GE(frameOfMoto, frameOfCallback);
  EXPECT_FALSE(s->idleTween.IsActive()) << "the idle arrival of the walk's old state did not run";
  EXPECT_TRUE(Near(s->transform().Position(), {-10, 0, 0}));
}

// Two students come to the same way in from opposite sides with no handler registered. Both must
// fall back to idle on the outdoor graph, while the message for that state is logged once for the
// pair.
TEST_F(StudentTest, AWayInWithoutAFacilityLogsOnceAndChoosesAgain) {
  Student* a = Make(-10, State::Go2Idle);
  Student* b = Make(10, State::Go2Idle);
  a->ChangeState(State::Go2SubjectOne);
  b->ChangeState(State::Go2SubjectOne);
  ASSERT_TRUE(RunUntil([&] { return a->curState == State::Go2Idle && b->curState == State::Go2Idle; }, 10));
  EXPECT_EQ(log.Count("Go2SubjectOne"), 1u);
  EXPECT_EQ(a->_ai->graphMask, 1);
  EXPECT_EQ(b->_ai->graphMask, 1);
}

TEST_F(StudentTest, AGraduateLeavesWhateverItWasWaitingFor) {
  // Caught on a queue walk: the walk's callback must not run at the street end.
  bool queued = false;
  Student* walker = Make(0, State::Go2Idle);
  walker->Move2Pos({10, 0, 0}, [&](Student& st) {
    queued = true;
    st.StopMove({0, 0, 0});
  });
  // One frame puts the walk under way, so graduation has to cancel a callback that is no longer
  // just scheduled.
  world->Step(1.0 / 30);
  walker->ChangeState(State::Graduate);
  // The student is destroyed when it has left, so the wait below looks at this reference, which
  // then turns empty, and not at the raw pointer.
  eng::Ref<Student> walkerRef(walker);
  // Caught in an idle pause: the pause's end must not bring it back.
  Student* idler = Make(9, State::Go2Idle);
  idler->ChangeState(State::Go2Idle);
  // The agent is switched off when the idle pause begins, which makes this the moment to catch the
  // student with its tween running.
  ASSERT_TRUE(RunUntil([&] { return !idler->_ai->Enabled(); }, 5));
  ASSERT_TRUE(idler->idleTween.IsActive());
  eng::Ref<Student> idlerRef(idler);
  idler->ChangeState(State::Graduate);
  EXPECT_FALSE(idler->idleTween.IsActive());
  ASSERT_TRUE(RunUntil([&] { return !walkerRef && !idlerRef; }, 20));
  EXPECT_FALSE(queued);
}

TEST_F(StudentTest, ATemporaryStudentGoesByTheGateAndLeavesWithItsBubble) {
  Student* s = Make(0, State::Go2Idle);
  eng::Ref<Student> ref(s);
  s->ChangeState(State::Temp);
  // The bubble is checked as soon as the state turns to Exit, while the student still exists;
  // afterwards only the reference may be used.
  ASSERT_TRUE(RunUntil([&] { return s->curState == State::Exit; }, 5));
  EXPECT_TRUE(s->emoji->isShowing);
  EXPECT_EQ(s->emoji->txtMsg->text(), Localization::GetValue("Toast_39_1"));
  ASSERT_TRUE(RunUntil([&] { return !ref; }, 10));
}

TEST_F(StudentTest, APasserByAtCapacityWandersOnElseRunsToRegistration) {
  manager->SetMaxStudentCount(1);
  Student* first = Make(-12);
  Student* second = Make(-8);
  ASSERT_EQ(manager->Npcs.size(), 0u);  // listing is the population's; CheckCanRegistration only moves them on
  manager->AddNpcs(first);
  manager->AddNpcs(second);
  // Listing the same student again adds no second entry, so the size stays at 2.
  manager->AddNpcs(first);
  ASSERT_EQ(manager->Npcs.size(), 2u);
  ASSERT_TRUE(
      RunUntil([&] { return first->curState == State::Go2Registr || second->curState == State::Go2Registr; }, 10));
  EXPECT_EQ(manager->fakeStudentCount, 1);
  // Which of the two is sent first is not fixed, so the test finds out and checks the other one
  // against it.
  Student* sent = first->curState == State::Go2Registr ? first : second;
  Student* other = sent == first ? second : first;
  EXPECT_EQ(GameManager::FindIn(manager->Npcs, sent), nullptr);
  ASSERT_TRUE(RunUntil(
      [&] {
        // The destination is checked too, since a student standing at the end of an earlier leg
        // also counts as having reached its destination.
        return Near(other->_ai->Destination(), {-10, 0, 0}) && other->_ai->ReachedDestination();
      },
      10));
  RunFor(1);
  EXPECT_EQ(other->curState, State::Npc);
  EXPECT_NE(GameManager::FindIn(manager->Npcs, other), nullptr);
  EXPECT_EQ(manager->fakeStudentCount, 1);
}

TEST_F(StudentTest, HungerRunsInGameTimeAndSurvivesHiding) {
  Student* s = Make(0, State::Go2Idle);  // a restored student: hunger runs
  Student* passerBy = Make(5);           // a new passer-by (also a new map-3 student): none
  EXPECT_TRUE(s->HungerRunning());
  EXPECT_FALSE(passerBy->HungerRunning());
  world->clock().timeScale = 3;
  RunFor(100, 0.1);
  EXPECT_NEAR(s->data.Repletion, 30, 1);
  float before = s->data.Repletion;
  s->Hide();
  RunFor(30, 0.1);
  EXPECT_EQ(s->data.Repletion, before);
  s->Show();
  EXPECT_TRUE(s->HungerRunning());
  // One point goes every 5 seconds of the run. With 30 left this is 149 seconds, which must not
  // empty it; the 6 after it cover the rest plus the wait that started over, 155 against at most
  // 155 needed.
  RunFor(5 * before - 1, 0.1);
  EXPECT_GT(s->data.Repletion, 0);
  RunFor(6, 0.1);  // the wait under way when it was hidden starts again
  EXPECT_EQ(s->data.Repletion, 0);
  EXPECT_FALSE(s->HungerRunning());
  EXPECT_EQ(passerBy->data.Repletion, 50);
}

TEST_F(StudentTest, OneBubbleIsPendingAtATimeAndGraduateMeansTheStateWhenItShows) {
  Student* s = Make(0, State::Go2Idle);
  s->ChangeState(State::Go2SubjectOne);
  // The first bubble is due after 0.5 seconds. At 0.3 nothing may show, although the second
  // request had no delay; at 0.7 the first is out, with the text for idle, the state at that time,
  // and not for Go2SubjectOne, the state when it was asked for.
  s->Delay2ShowToast(0.5f, 34);
  s->ChangeState(State::Go2Idle);
  s->Delay2ShowToast(0, 12);  // dropped: one is pending
  RunFor(0.3);
  EXPECT_FALSE(s->emoji->isShowing);
  RunFor(0.4);
  EXPECT_TRUE(s->emoji->isShowing);
  EXPECT_EQ(s->emoji->txtMsg->text(), Localization::GetValue("Toast_2_1"));
  EXPECT_FALSE(s->isShow);
}

TEST_F(StudentTest, APayOutPaysTheSchoolWithTheStarBonusAndTheStudentWithout) {
  manager->SetStarCount(4);
  float money = manager->GetMoney();
  Student* s = Make(0, State::Go2Idle);
  s->PlayMoneyEffect(100);
  // With 4 stars a payment of 100 brings the school 160, while the student's own Gain and the
  // floating text stay at 100.
  EXPECT_FLOAT_EQ(manager->GetMoney() - money, 160);
  EXPECT_FLOAT_EQ(s->data.Gain, 100);
  EXPECT_EQ(s->emoji->Text->text(), "+100");
  EXPECT_TRUE(log.Contains("getMoney"));
  EXPECT_FALSE(log.Contains("bigGetMoney"));
  world->clock().timeScale = 2;
  s->PlayMoneyEffect(37.6f);
  // The text shows whole numbers, rounded and not cut: 37.6 becomes 38.
  EXPECT_EQ(s->emoji->Text->text(), "+38");
  EXPECT_TRUE(log.Contains("bigGetMoney"));
}

TEST_F(StudentTest, ATemplateWithoutAnAgentMakesNoStudent) {
  EXPECT_EQ(Make(0, State::Npc, false), nullptr);
  EXPECT_TRUE(log.Contains("has no NavAgent"));
}

TEST_F(StudentTest, AMissingListLeavesTheStudentWhereItIs) {
  Student* s = Make(3, State::Go2Idle);
  eng::Vec3 before = s->_ai->Destination();
  s->ChangeState(State::Go2DiningHall);  // the fixture has no DiningHallPos
  EXPECT_TRUE(Near(s->_ai->Destination(), before));
  EXPECT_EQ(log.Count("DiningHallPos"), 1u);
  // The state is entered a second time to show that the missing list is reported once, not on
  // every entry.
  s->ChangeState(State::Go2DiningHall);
  EXPECT_EQ(log.Count("DiningHallPos"), 1u);
}

TEST_F(StudentTest, APathThatCannotBeFoundDoesNotFreezeTheStudent) {
  Student* s = Make(0, State::Go2Idle);
  s->_ai->graphMask = 8;  // no node carries it
  s->ChangeState(State::Go2Idle);
  // The agent going off is the sign that the student treated the failed search as an arrival and
  // went on to its pause.
  ASSERT_TRUE(RunUntil([&] { return !s->_ai->Enabled(); }, 2)) << "the idle pause began";
  EXPECT_TRUE(log.Contains("no path"));
}

}  // namespace
}  // namespace GF::studenttest

namespace GF::studenttest {
namespace {

// A population entry holds a reference to the student and the record beside it. When the student
// is destroyed the reference turns empty, but the record must stay readable with its Gain of 250.
TEST_F(StudentTest, AListEntryKeepsTheRecordAfterItsStudentIsFreed) {
  Student* s = Make(0, State::Go2Idle);
  s->data.Gain = 250;
  manager->AddNpcs(s);
  ASSERT_EQ(manager->Npcs.size(), 1u);
  eng::GameObject::Destroy(&s->gameObject());
  world->Step(1.0 / 30);
  const GameManager::PopulationEntry& e = manager->Npcs[0];
  EXPECT_FALSE(e.student);
  ASSERT_TRUE(e.record);
  EXPECT_EQ(e.record->Gain, 250);
  EXPECT_EQ(e.record->Id, "xueyuannan1_1");
}

}  // namespace
}  // namespace GF::studenttest

namespace GF::studenttest {
namespace {

TEST_F(StudentTest, AQueuedStudentAlternatesItsIdleClipsUntilItIsWalkedAway) {
  Student* s = Make(0, State::Go2Idle);
  s->ChangeState(State::Toilet_QueueUp);
  EXPECT_EQ(s->_anim->CurrentClip(), "idle1");
  ASSERT_TRUE(RunUntil([&] { return s->_anim->CurrentClip() == "lineup"; }, 10.1));
  double lineupFrom = world->clock().time;
  ASSERT_TRUE(RunUntil([&] { return s->_anim->CurrentClip() == "idle1"; }, 5));
  // The second clip is timed from the frame it was first seen; the tolerance of 0.05 covers a
  // frame at either end.
  EXPECT_NEAR(world->clock().time - lineupFrom, 4.167, 0.05);
  s->Move2Pos({10, 0, 0}, nullptr);
  // Twelve seconds is longer than the 10.1 allowed for the first change above, so a cycle still
  // running would have replaced the walk clip by now.
  RunFor(12);
  EXPECT_EQ(s->_anim->CurrentClip(), "walk") << "the cycle stopped with the walk";
}

// The student is put by hand into the condition it has on the ground: agent off, facility mask,
// last state Go2Moto. No frame runs between the state change and the checks, so the new choice
// must be made inside ChangeState, unlike the toilet's way out, which is walked first.
TEST_F(StudentTest, LeavingTheMotorcycleGroundChoosesAtOnceOutdoors) {
  Student* s = Make(0, State::Go2Idle);
  s->_ai->graphMask = 2;
  s->_ai->SetEnabled(false);
  s->lastState = State::Go2Moto;
  s->ChangeState(State::MotoComplete);
  EXPECT_TRUE(s->_ai->Enabled());
  EXPECT_EQ(s->_ai->graphMask, 1);
  EXPECT_EQ(s->curState, State::Go2Idle);
  EXPECT_EQ(s->lastState, State::Go2Idle);
}

}  // namespace
}  // namespace GF::studenttest
