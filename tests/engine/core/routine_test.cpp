/*
 * Runs coroutines on components of a small world and checks when they resume, in what order, and
 * what ends them. Most routines append words to a Trace or count ticks, and the tests advance the
 * world by frames of 0.05 s and compare the result. Starting a routine runs it at once up to its
 * first wait; after that the world's frames or fixed steps drive it. The traces and flags are
 * passed by pointer, so they must outlive the routines that use them.
 */
#include "engine/core/routine.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/error_policy.hpp"
#include "engine/core/log.hpp"
#include "engine/core/routine_service.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

using Trace = std::vector<std::string>;

class Host : public Component {};

// Leaves a mark after each kind of wait, so the last entry tells where the routine stands. The tag
// is taken by value and lives in the coroutine's own frame, so it stays valid across the waits.
Routine Steps(Trace* trace, std::string tag) {
  trace->push_back(tag + ":start");
  co_await NextFrame();
  trace->push_back(tag + ":frame");
  co_await WaitSeconds(0);
  trace->push_back(tag + ":zero");
  co_await WaitSeconds(0.1);
  trace->push_back(tag + ":end");
}

Routine WaitGame(Trace* trace, double s) {
  co_await WaitSeconds(s);
  trace->push_back("game");
}

Routine WaitReal(Trace* trace, double s) {
  co_await WaitRealSeconds(s);
  trace->push_back("real");
}

// Has no end of its own. The tick count is the number of times it was resumed, which shows the
// exact frame in which something stopped it.
Routine Forever(int* ticks) {
  for (;;) {
    co_await NextFrame();
    ++*ticks;
  }
}

Routine Child(Trace* trace) {
  trace->push_back("child:start");
  co_await NextFrame();
  trace->push_back("child:end");
}

Routine Parent(Trace* trace) {
  trace->push_back("parent:start");
  co_await Child(trace);
  trace->push_back("parent:after");
  co_await Child(trace);
  trace->push_back("parent:end");
}

// The members initialise in the order written: go needs world, and host needs go.
class RoutineTest : public ::testing::Test {
 protected:
  World world;
  GameObject* go = world.CreateObject("Host");
  Host* host = go->AddComponent<Host>();
  Trace trace;
  static constexpr double kDt = 0.05;
  void Frames(int n) { world.RunFrames(n, kDt); }
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndEveryWaitYieldsAtLeastOneFrame) {
  host->StartCoroutine(Steps(&trace, "a"));
  EXPECT_EQ(trace, (Trace{"a:start"}));
  Frames(1);
  EXPECT_EQ(trace.back(), "a:frame");
  Frames(1);
  EXPECT_EQ(trace.back(), "a:zero");  // a wait of 0 still takes a frame
  // The 0.1 s wait began in the frame before, so 0.05 s have passed here and the routine must
  // still be waiting.
  Frames(1);
  EXPECT_EQ(trace.back(), "a:zero");
  Frames(1);  // 0.1 s after the wait began, at 0.05 s a frame
  EXPECT_EQ(trace.back(), "a:end");
  EXPECT_EQ(world.Service<RoutineService>().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesResumeInStartOrder) {
  host->StartCoroutine(Steps(&trace, "a"));
  host->StartCoroutine(Steps(&trace, "b"));
  Frames(1);
  EXPECT_EQ(trace, (Trace{"a:start", "b:start", "a:frame", "b:frame"}));
}

TEST_F(RoutineTest, GameAndRealWaitsFollowTheirClocks) {
  struct Case {
    float timeScale;
    int frames;  // of 0.05 s real time
    bool game, real;
  };
  // Game time is frames x 0.05 x timeScale and real time is frames x 0.05, both against a wait of
  // 0.5 s. At scale 2, five frames give 0.5 s of game time but 0.25 s of real time. At scale 0.5,
  // 19 frames give 0.475 s of game time, just short, and 20 reach it.
  const Case cases[] = {
      {1.0f, 9, false, false}, {1.0f, 10, true, true}, {2.0f, 5, true, false},
      {0.0f, 40, false, true}, {0.5f, 19, false, true}, {0.5f, 20, true, true},
  };
  for (const auto& c : cases) {
    // A separate world for each case, so that the clock and its time scale start afresh.
    World w;
    Host* h = w.CreateObject("H")->AddComponent<Host>();
    Trace t;
    w.clock().timeScale = c.timeScale;
    h->StartCoroutine(WaitGame(&t, 0.5));
    h->StartCoroutine(WaitReal(&t, 0.5));
    w.RunFrames(c.frames, kDt);
    EXPECT_EQ(std::count(t.begin(), t.end(), "game"), c.game ? 1 : 0) << c.timeScale << " x" << c.frames;
    EXPECT_EQ(std::count(t.begin(), t.end(), "real"), c.real ? 1 : 0) << c.timeScale << " x" << c.frames;
  }
}

TEST_F(RoutineTest, NestedRoutineRunsInsideAndTheParentGoesOnWhenItEnds) {
  host->StartCoroutine(Parent(&trace));
  EXPECT_EQ(trace, (Trace{"parent:start", "child:start"}));
  // One frame carries the whole hand-over: the child ends, the parent goes on, and the second
  // child starts and runs to its first wait. Nesting costs no extra frame.
  Frames(1);
  EXPECT_EQ(trace, (Trace{"parent:start", "child:start", "child:end", "parent:after", "child:start"}));
  Frames(1);
  EXPECT_EQ(trace.back(), "parent:end");
}

TEST_F(RoutineTest, StoppingTheParentStopsTheNestedRoutine) {
  RoutineHandle h = host->StartCoroutine(Parent(&trace));
  EXPECT_TRUE(h.IsRunning());
  host->StopCoroutine(h);
  EXPECT_FALSE(h.IsRunning());
  // Left alone, the parent would end within two frames, so three are enough to show that neither
  // it nor the child resumes.
  Frames(3);
  EXPECT_EQ(trace, (Trace{"parent:start", "child:start"}));
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatNameOnThatComponent) {
  Host* other = go->AddComponent<Host>();
  int a = 0, b = 0, c = 0;
  host->StartCoroutine("ChangePos", Forever(&a));
  host->StartCoroutine("Back2Table", Forever(&b));
  other->StartCoroutine("ChangePos", Forever(&c));
  Frames(1);
  // All three counters stand at 1. Two more frames take b and c to 3, while a stays, although c's
  // routine has the same name on another component.
  host->StopCoroutine("ChangePos");
  Frames(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 3);
  // Covers the routines of this component alone: the one on other ticks on to 4.
  host->StopAllCoroutines();
  Frames(1);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 4);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingTheComponentDoesNot) {
  int ticks = 0;
  host->StartCoroutine(Forever(&ticks));
  host->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(ticks, 2);
  host->SetEnabled(true);
  // Switched off and on with no frame between, so the routine must be stopped at the moment of
  // deactivation, and activating again does not bring it back.
  go->SetActive(false);
  go->SetActive(true);
  Frames(2);
  EXPECT_EQ(ticks, 2);
}

TEST_F(RoutineTest, DeactivatingAParentStopsRoutinesOfChildren) {
  GameObject* child = world.CreateObject("Child", &go->transform());
  Host* ch = child->AddComponent<Host>();
  int ticks = 0;
  ch->StartCoroutine(Forever(&ticks));
  // The child itself is not switched off; it becomes inactive through its parent, and that is
  // enough to stop its routine.
  go->SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 0);
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutinesAtTheEndOfTheFrame) {
  int ticks = 0;
  host->StartCoroutine(Forever(&ticks));
  GameObject::Destroy(go);
  Frames(3);
  EXPECT_EQ(ticks, 1);  // still alive during the frame of the destroy
  EXPECT_EQ(world.Service<RoutineService>().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
  LogCapture log;
  go->SetActive(false);
  RoutineHandle h = host->StartCoroutine(Steps(&trace, "a"));
  EXPECT_FALSE(h.IsRunning());
  // Calling Steps only creates the coroutine and StartCoroutine runs it. On a refusal the body is
  // not entered, so even the "start" mark is missing.
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(log.Contains("inactive"));
}

// Routines that are members, so they can act on their own component or object while running. Each
// test starts one of them and reads the component's own trace.
class Pacer : public Component {
 public:
  Trace trace;
  int loops = 0;
  // Restarts itself by name, so it stays stoppable by name.
  Routine ChangePos() {
    trace.push_back("step");
    co_await WaitSeconds(0.1);
    if (++loops < 3) StartCoroutine("ChangePos", ChangePos());
  }
  // StopAllCoroutines includes the routine that calls it. A coroutine can't be left in the middle
  // of its code, so it runs on to the next co_await and is not resumed from there.
  Routine StopsItself() {
    trace.push_back("before");
    StopAllCoroutines();
    trace.push_back("still running until the wait");
    co_await NextFrame();
    trace.push_back("never");
  }
  Routine DestroysItsObject() {
    co_await NextFrame();
    // The object lives until the end of the frame, which is why writing to this component's trace
    // on the next line is still valid.
    GameObject::Destroy(&gameObject());
    trace.push_back("after destroy");
    co_await NextFrame();
    trace.push_back("never");
  }
  Routine Throws() {
    // Waits first, so that the exception is thrown while the world resumes the routine and not
    // inside StartCoroutine.
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
};

TEST_F(RoutineTest, MemberRoutineRestartingItselfByName) {
  auto* p = go->AddComponent<Pacer>();
  p->StartCoroutine("ChangePos", p->ChangePos());
  // The first step is recorded at the start. The 0.1 s wait ends in frame 2, where the routine
  // starts its successor and records the second step; frame 3 is halfway through the next wait.
  Frames(3);
  EXPECT_EQ(p->trace.size(), 2u);
  // The running routine is now the one started from inside ChangePos, so this shows that the
  // restarted one still answers to the name.
  p->StopCoroutine("ChangePos");
  Frames(10);
  EXPECT_EQ(p->trace.size(), 2u);
}

TEST_F(RoutineTest, StoppingFromInsideEndsAtTheNextWait) {
  auto* p = go->AddComponent<Pacer>();
  RoutineHandle h = p->StartCoroutine(p->StopsItself());
  // The stop came from inside StartCoroutine, before the handle was returned, and the handle must
  // already say so.
  EXPECT_FALSE(h.IsRunning());
  Frames(2);
  EXPECT_EQ(p->trace, (Trace{"before", "still running until the wait"}));
}

TEST_F(RoutineTest, DestroyingItsOwnObjectInsideARoutineIsSafe) {
  auto* p = go->AddComponent<Pacer>();
  // The component is gone after the first frame, so p may not be used from then on. The Ref can
  // still be asked, and turns false.
  Ref<Pacer> ref(p);
  p->StartCoroutine(p->DestroysItsObject());
  Frames(1);
  EXPECT_FALSE(ref);
  Frames(2);
  EXPECT_EQ(world.Service<RoutineService>().RunningCount(), 0u);
}

TEST_F(RoutineTest, AnExceptionIsLoggedAndEndsTheRoutine) {
  NonStrictScope lenient;  // error_policy_test covers the strict side
  LogCapture log;
  auto* p = go->AddComponent<Pacer>();
  RoutineHandle h = p->StartCoroutine("Throws", p->Throws());
  Frames(2);
  EXPECT_FALSE(h.IsRunning());
  // The message carries the object's name, the component type, the routine's name and the
  // exception's text.
  EXPECT_TRUE(log.Contains("'Host' eng::(anonymous namespace)::Pacer.routine 'Throws' threw: boom"))
      << testing::PrintToString(log.Lines());
  EXPECT_EQ(world.Service<RoutineService>().RunningCount(), 0u);
}

// The conditions read the flag through a pointer, so a change made by the test between frames is
// seen at the next check.
Routine WaitFlag(Trace* trace, const bool* flag) {
  co_await WaitUntil([flag] { return *flag; });
  trace->push_back("until");
  co_await WaitWhile([flag] { return *flag; });
  trace->push_back("while");
}

TEST_F(RoutineTest, ConditionWaitsAreTestedOncePerFrameFromTheNextFrame) {
  bool flag = true;
  host->StartCoroutine(WaitFlag(&trace, &flag));
  EXPECT_TRUE(trace.empty());  // already true, but a wait always yields
  Frames(1);
  EXPECT_EQ(trace, (Trace{"until"}));
  // The second wait began with the flag still true, so it holds through all three frames until the
  // flag is cleared.
  Frames(3);
  EXPECT_EQ(trace.size(), 1u);
  flag = false;
  Frames(1);
  EXPECT_EQ(trace, (Trace{"until", "while"}));
}

Routine AwaitOther(Trace* trace, RoutineHandle other) {
  co_await other;
  trace->push_back("other ended");
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
  RoutineHandle child = host->StartCoroutine(WaitGame(&trace, 0.1));
  host->StartCoroutine(AwaitOther(&trace, child));
  Frames(1);
  EXPECT_TRUE(trace.empty());
  // The awaited routine ends in frame 2, at 0.1 s. The extra frame means that the order of the two
  // entries is tested, and not whether the second comes in the same frame.
  Frames(2);
  EXPECT_EQ(trace, (Trace{"game", "other ended"}));
}

class FixedProbe : public Component {
 public:
  Trace* trace = nullptr;
  void FixedUpdate() override { trace->push_back("fixed"); }
};

Routine Physics(Trace* trace) {
  co_await NextFixedStep();
  trace->push_back("after fixed 1");
  co_await NextFixedStep();
  trace->push_back("after fixed 2");
}

TEST_F(RoutineTest, NextFixedStepEndsAfterTheFixedUpdateHooks) {
  // The pointer is set before the first step, because FixedUpdate writes through it.
  go->AddComponent<FixedProbe>()->trace = &trace;
  host->StartCoroutine(Physics(&trace));
  world.Step(0.04);  // two fixed steps of 0.02 s
  // The routine is resumed after each fixed step's hooks and not once a frame, so the entries
  // alternate within a single Step.
  EXPECT_EQ(trace, (Trace{"fixed", "after fixed 1", "fixed", "after fixed 2"}));
}

TEST_F(RoutineTest, NextFixedStepWaitsWhileTimeStands) {
  world.clock().timeScale = 0;
  host->StartCoroutine(Physics(&trace));
  Frames(10);
  EXPECT_TRUE(trace.empty());
  world.clock().timeScale = 1;
  // Exactly one fixed step of 0.02 s, so just the first wait ends.
  world.Step(0.02);
  EXPECT_EQ(trace, (Trace{"after fixed 1"}));
}

}  // namespace
}  // namespace eng
