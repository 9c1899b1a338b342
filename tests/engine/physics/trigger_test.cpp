#include <gtest/gtest.h>

#include "physics_test_support.hpp"

namespace eng {
namespace {

using test::PhysicsFixture;
using test::Recorder;

// A trigger zone 2 wide at the origin and a ball of radius 0.5 that rolls through it along x at
// 0.1 per step: it enters after 15 steps and has left after 45.
class TriggerTest : public ::testing::Test, public PhysicsFixture {
 protected:
  void SetUp() override {
    zone = Make("zone", {0, 0, 0});
    zoneCollider = Box(zone, {2, 2, 2}, true);
    zoneLog = zone->AddComponent<Recorder>();
    ball = Make("ball", {-3, 0, 0});
    Sphere(ball, 0.5f);
    ballBody = Body(ball, {5, 0, 0});
    ballLog = ball->AddComponent<Recorder>();
  }
  GameObject* zone = nullptr;
  BoxCollider* zoneCollider = nullptr;
  Recorder* zoneLog = nullptr;
  GameObject* ball = nullptr;
  Rigidbody* ballBody = nullptr;
  Recorder* ballLog = nullptr;
};

TEST_F(TriggerTest, FiresOncePerEntryOnBothObjects) {
  Steps(14);
  EXPECT_TRUE(zoneLog->calls.empty());
  Steps(2);
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball"}));
  EXPECT_EQ(ballLog->calls, (std::vector<std::string>{"enter zone"}));
  Steps(25);  // still inside: nothing new
  EXPECT_EQ(zoneLog->calls.size(), 1u);
  Steps(20);
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball", "exit ball"}));
  EXPECT_EQ(ballLog->calls, (std::vector<std::string>{"enter zone", "exit zone"}));
  EXPECT_NEAR(ball->transform().Position().x, 3.1f, 1e-3f);  // a trigger blocks nothing

  ballBody->velocity = {-5, 0, 0};
  Steps(60);
  EXPECT_EQ(zoneLog->Count("enter ball"), 2);
  EXPECT_EQ(zoneLog->Count("exit ball"), 2);
}

TEST_F(TriggerTest, NeverFiresWhileSwitchedOff) {
  struct Way {
    const char* label;
    std::function<void(bool on)> set;
  };
  const Way ways[] = {
      {"collider disabled", [&](bool on) { zoneCollider->SetEnabled(on); }},
      {"object inactive", [&](bool on) { zone->SetActive(on); }},
      {"ball's collider disabled", [&](bool on) { ball->GetComponent<SphereCollider>()->SetEnabled(on); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.label);
    zoneLog->calls.clear();
    ballLog->calls.clear();
    ball->transform().SetPosition({-3, 0, 0});
    ballBody->velocity = {5, 0, 0};
    way.set(false);
    Steps(30);  // the ball is in the middle of the zone now
    EXPECT_TRUE(zoneLog->calls.empty());
    EXPECT_TRUE(ballLog->calls.empty());
    // Switched on while the ball is inside: that is one entry.
    way.set(true);
    Steps(1);
    EXPECT_EQ(ballLog->calls, (std::vector<std::string>{"enter zone"}));
    Steps(30);
    EXPECT_EQ(ballLog->calls, (std::vector<std::string>{"enter zone", "exit zone"}));
  }
}

TEST_F(TriggerTest, DisablingWhileInsideFiresOneExit) {
  Steps(30);
  ASSERT_EQ(ballLog->calls, (std::vector<std::string>{"enter zone"}));
  zoneCollider->SetEnabled(false);
  EXPECT_EQ(ballLog->calls, (std::vector<std::string>{"enter zone", "exit zone"}));
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball", "exit ball"}));
  Steps(30);
  EXPECT_EQ(ballLog->calls.size(), 2u);
}

// The last body switched off leaves only static colliders, which the step no longer walks: the
// contact it had still ends, once, and comes back when the body does.
TEST_F(TriggerTest, TheLastBodySwitchedOffEndsItsContactOnTheNextStep) {
  Steps(30);
  ballBody->SetEnabled(false);
  Steps(1);
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball", "exit ball"}));
  Steps(5);
  EXPECT_EQ(zoneLog->calls.size(), 2u);
  ballBody->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball", "exit ball", "enter ball"}));
}

TEST_F(TriggerTest, DeactivatingTheTriggerObjectTellsOnlyTheOtherSide) {
  Steps(30);
  zone->SetActive(false);
  EXPECT_EQ(ballLog->calls, (std::vector<std::string>{"enter zone", "exit zone"}));
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball"}));  // its receivers are inactive too
}

TEST_F(TriggerTest, DestroyingWhileInsideFiresExitOnTheNextStep) {
  Steps(30);
  GameObject::Destroy(ball);
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball"}));
  Steps(1);
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball", "exit ball"}));
  Steps(5);
  EXPECT_EQ(zoneLog->calls.size(), 2u);
}

TEST_F(TriggerTest, DestroyingImmediatelyFiresExitAtOnce) {
  Steps(30);
  GameObject::DestroyImmediate(ball);
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball", "exit ball"}));
  Steps(5);
  EXPECT_EQ(zoneLog->calls.size(), 2u);
}

TEST_F(TriggerTest, IgnoredLayerPairsNeverMeet) {
  zone->SetLayer(9);
  ball->SetLayer(8);
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
  Steps(30);
  EXPECT_TRUE(zoneLog->calls.empty());
  Physics::IgnoreLayerCollision(8, 9, false);
  Steps(1);
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter ball"}));
}

TEST_F(TriggerTest, ObjectsWithoutABodyDoNotMeet) {
  ballBody->SetEnabled(false);
  ball->transform().SetPosition({0, 0, 0});
  Steps(3);
  EXPECT_TRUE(zoneLog->calls.empty());
}

// A trigger that switches itself off on its first entry, like a finish line.
struct OneShot : Component, CollisionReceiver {
  std::vector<std::string> seen;
  void OnTriggerEnter(Collider& other) override {
    seen.push_back(other.Tag());
    GetComponent<BoxCollider>()->SetEnabled(false);
  }
};

TEST(TriggerWheels, ChildCollidersReportTheirTagAndReachTheBody) {
  PhysicsFixture f;
  GameObject* line = f.Make("finish", {0, 0, 5});
  f.Box(line, {10, 2, 1}, true);
  auto* finish = line->AddComponent<OneShot>();

  GameObject* car = f.Make("car", {0, 0, 0});
  Rigidbody* rb = f.Body(car, {0, 0, 10});
  auto* carLog = car->AddComponent<Recorder>();
  for (float x : {-1.0f, 1.0f}) {
    GameObject* wheel = f.Make("wheel", {}, &car->transform());
    wheel->transform().SetLocalPosition({x, 0, 1});
    wheel->SetTag("F_Wheel");
    f.Sphere(wheel, 0.3f);
  }
  f.Steps(30);
  // Both wheels cross in the same step; the line switched itself off after the first.
  EXPECT_EQ(finish->seen, (std::vector<std::string>{"F_Wheel"}));
  EXPECT_EQ(carLog->Count("enter finish"), 1);
  EXPECT_EQ(carLog->Count("exit finish"), 1);
  EXPECT_EQ(rb->velocity.z, 10);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Runs a handler on trigger entry and collision, the way a course object ends a car or itself.
struct OnContact : Component, CollisionReceiver {
  std::function<void(OnContact& self, Collider& other)> act;
  void OnTriggerEnter(Collider& other) override {
    if (act) act(*this, other);
  }
  void OnCollisionEnter(Collision& c) override {
    if (act) act(*this, *c.collider);
  }
};

TEST(PhysicsMidStep, HandlersThatDestroyAtOnceLeaveTheStepSound) {
  struct Case {
    const char* label;
    bool zoneIsSolid;  // a wall instead of a trigger
    bool actOnZone;    // the handler sits on the zone (else on each ball)
    bool destroyOther;
  };
  const Case cases[] = {
      {"the zone destroys what enters", false, true, true},
      {"the zone destroys itself on the first entry", false, true, false},
      {"each ball destroys itself on entry", false, false, false},
      {"each ball destroys the zone on entry", false, false, true},
      {"the wall destroys what hits it", true, true, true},
      {"the wall destroys itself on the first hit", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::PhysicsFixture f;
    GameObject* zone = f.Make("zone", {0, 0, 0});
    f.Box(zone, {2, 2, 2}, !c.zoneIsSolid);
    // Three balls that reach the zone in the same step, each with a body and a listener.
    std::vector<Ref<test::Recorder>> logs;
    for (float y : {-0.5f, 0.0f, 0.5f}) {
      GameObject* ball = f.Make("ball", {-3, y, 0});
      f.Sphere(ball, 0.3f);
      f.Body(ball, {5, 0, 0});
      logs.emplace_back(ball->AddComponent<test::Recorder>());
      if (!c.actOnZone) ball->AddComponent<OnContact>()->act = [&c](OnContact& self, Collider& other) {
        GameObject::DestroyImmediate(c.destroyOther ? &other.gameObject() : &self.gameObject());
      };
    }
    if (c.actOnZone) zone->AddComponent<OnContact>()->act = [&c](OnContact& self, Collider& other) {
      GameObject::DestroyImmediate(c.destroyOther ? &other.gameObject() : &self.gameObject());
    };
    f.Steps(60);
    // Whatever was destroyed, the survivors heard at most one entry and no exit without it.
    int survivors = 0;
    for (const Ref<test::Recorder>& log : logs) {
      const test::Recorder* r = log.Get();
      if (!r) continue;
      ++survivors;
      const std::string enter = c.zoneIsSolid ? "hit zone" : "enter zone";
      EXPECT_LE(r->Count(enter), 1);
      EXPECT_LE(r->Count("exit zone"), r->Count(enter));
    }
    EXPECT_EQ(f.world.ObjectCount(), survivors + (f.world.Find("zone") ? 1u : 0u));
  }
}

}  // namespace
}  // namespace eng
