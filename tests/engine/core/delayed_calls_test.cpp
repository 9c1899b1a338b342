/*
 * Checks delayed calls on both clocks: DelayRealtime counts real time, while a component's Invoke
 * and InvokeRepeating follow game time and stand still at timeScale 0. The fixture holds a world
 * with one host component, the callbacks write to shared state, and stepping the world is what
 * makes them fire. The expectations then tell which calls ran, by which frame and in what order.
 */
#include "engine/core/delayed_calls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

class Host : public Component {};

class DelayedCallTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the world has to come before the object and
  // the object before its component.
  World world;
  GameObject* go = world.CreateObject("Host");
  Host* host = go->AddComponent<Host>();
  std::vector<std::string> fired;
  // With frames of 0.1 s, a delay of 0.5 is due in the fifth frame.
  void Frames(int n) { world.RunFrames(n, 0.1); }
};

TEST_F(DelayedCallTest, FiresInALaterFrameNeverInsideTheCall) {
  DelayHandle h = DelayRealtime(0, [&] { fired.push_back("zero"); });
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(h.IsActive());
  Frames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"zero"}));
  EXPECT_FALSE(h.IsActive());
}

TEST_F(DelayedCallTest, RunsInRealTimeAlsoWhenTimeStands) {
  world.clock().timeScale = 0;
  DelayRealtime(0.5, [&] { fired.push_back("half"); });
  Frames(4);
  EXPECT_TRUE(fired.empty());
  Frames(1);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(DelayedCallTest, KilledCallNeverFires) {
  DelayHandle h = DelayRealtime(0.2, [&] { fired.push_back("x"); });
  Frames(1);
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  Frames(5);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(world.Service<DelayedCallService>().PendingRealtimeCount(), 0u);
}

TEST_F(DelayedCallTest, CallWhoseOwnerIsGoneIsSkipped) {
  DelayRealtime(0.1, [&] { fired.push_back("owned"); }, Ref<Object>(host));
  DelayRealtime(0.1, [&] { fired.push_back("free"); });
  GameObject::Destroy(go);  // pending destruction already counts as gone
  Frames(2);
  EXPECT_EQ(fired, (std::vector<std::string>{"free"}));
}

TEST_F(DelayedCallTest, DueCallsOfOneFrameRunEarliestFirst) {
  DelayRealtime(0.15, [&] { fired.push_back("late"); });
  DelayRealtime(0.11, [&] { fired.push_back("early"); });
  DelayRealtime(0.15, [&] { fired.push_back("late2"); });
  // Nothing is due at 0.1 s; the second frame reaches 0.2 s and finds all three. They run by due
  // time, 0.11 before 0.15, and equal times keep the order in which they were requested.
  Frames(2);
  EXPECT_EQ(fired, (std::vector<std::string>{"early", "late", "late2"}));
}

TEST_F(DelayedCallTest, CallMadeInsideACallWaitsForTheNextFrame) {
  DelayRealtime(0, [&] {
    fired.push_back("outer");
    DelayRealtime(0, [&] { fired.push_back("inner"); });
  });
  Frames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"outer"}));
  Frames(1);
  EXPECT_EQ(fired.back(), "inner");
}

TEST_F(DelayedCallTest, InvokeKeepsRunningWhileInactiveAndFollowsGameTime) {
  host->Invoke("Yellow", 0.3, [&] { fired.push_back("yellow"); });
  // Neither an inactive object nor a disabled component holds up an Invoke; destroying the
  // component or cancelling by name does end it.
  go->SetActive(false);
  host->SetEnabled(false);
  EXPECT_TRUE(host->IsInvoking("Yellow"));
  Frames(2);
  EXPECT_TRUE(fired.empty());
  Frames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"yellow"}));
  EXPECT_FALSE(host->IsInvoking("Yellow"));

  world.clock().timeScale = 0;
  host->Invoke("Green", 0.1, [&] { fired.push_back("green"); });
  Frames(10);
  EXPECT_EQ(fired.size(), 1u);
  world.clock().timeScale = 1;
  Frames(1);
  EXPECT_EQ(fired.back(), "green");
}

TEST_F(DelayedCallTest, InvokeDiesWithTheComponentAndCanBeCancelledByName) {
  host->Invoke("A", 0.1, [&] { fired.push_back("A"); });
  host->Invoke("B", 0.1, [&] { fired.push_back("B"); });
  host->CancelInvoke("A");
  EXPECT_FALSE(host->IsInvoking("A"));
  Host* other = go->AddComponent<Host>();
  other->Invoke("C", 0.2, [&] { fired.push_back("C"); });
  GameObject::Destroy(other);
  Frames(5);
  EXPECT_EQ(fired, (std::vector<std::string>{"B"}));
}

TEST_F(DelayedCallTest, InvokeRepeatingFiresEveryIntervalUntilCancelled) {
  int n = 0;
  // Due at 0.2, 0.5 and 0.8 s. The third run cancels its own repetition from inside the callback,
  // so the later frames must add nothing.
  host->InvokeRepeating("Tick", 0.2, 0.3, [&] {
    if (++n == 3) host->CancelInvoke("Tick");
  });
  Frames(2);
  EXPECT_EQ(n, 1);
  Frames(3);
  EXPECT_EQ(n, 2);
  Frames(10);
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(host->IsInvoking("Tick"));
}

TEST_F(DelayedCallTest, InvokeRepeatingCatchesUpWhenAFrameSpansSeveralIntervals) {
  int n = 0;
  host->InvokeRepeating("Income", 0.05, 0.05, [&] { ++n; });
  world.clock().timeScale = 2;
  Frames(1);  // 0.2 s of game time
  // The calls due at 0.05, 0.10, 0.15 and 0.20 s all fall into this one frame.
  EXPECT_EQ(n, 4);
  host->CancelInvoke();
  Frames(1);
  EXPECT_EQ(n, 4);
}

TEST_F(DelayedCallTest, InvokeRepeatingWithoutIntervalIsRefusedAndRunsOnce) {
  LogCapture log;
  int n = 0;
  host->InvokeRepeating("Bad", 0.1, 0, [&] { ++n; });
  Frames(10);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(log.Contains("interval"));
}

}  // namespace
}  // namespace eng
