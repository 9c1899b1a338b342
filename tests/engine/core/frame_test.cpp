// The shape of one frame across the world's services, the clocks' limits, the rotation
// convention and the world's own lifetime.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/delayed_calls.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

using Trace = std::vector<std::string>;

// Writes each hook it receives into a shared trace as "name:Hook". The trace is borrowed and must
// outlive the world, because OnDisable and OnDestroy also write to it during teardown.
class Stage : public Component {
 public:
  Trace* trace = nullptr;
  std::string name;
  explicit Stage(Trace* t, std::string n = "s") : trace(t), name(std::move(n)) {}

 protected:
  void Start() override { trace->push_back(name + ":Start"); }
  void FixedUpdate() override { trace->push_back(name + ":FixedUpdate"); }
  void Update() override { trace->push_back(name + ":Update"); }
  void LateUpdate() override { trace->push_back(name + ":LateUpdate"); }
  void OnDisable() override { trace->push_back(name + ":OnDisable"); }
  void OnDestroy() override { trace->push_back(name + ":OnDestroy"); }
};

// Waits before it records, so starting it writes nothing and each later resumption adds one entry.
// It never finishes by itself; it ends when it is stopped or its world goes.
Routine Ticks(Trace* trace) {
  for (;;) {
    co_await NextFrame();
    trace->push_back("routine");
  }
}

TEST(FrameTest, OneFrameRunsFixedStepsUpdatesRoutinesDelayedCallsTweensLateUpdatesThenDestruction) {
  Trace trace;  // outlives the world, whose teardown still records
  World world;
  GameObject* go = world.CreateObject("Stage");
  auto* stage = go->AddComponent<Stage>(&trace);
  GameObject* doomed = world.CreateObject("Doomed");
  doomed->AddComponent<Stage>(&trace, "doomed");
  stage->StartCoroutine(Ticks(&trace));
  DelayRealtime(0, [&] { trace.push_back("delayed"); });
  stage->Invoke("Later", 0, [&] { trace.push_back("invoke"); });
  // Ten seconds long, so the tween is still running in the frame that is compared.
  Tweens::Value(0.0f, 1.0f, 10.0f, [&](float) { trace.push_back("tween"); });
  world.Step(0.02);  // one fixed step
  // The first step uses up the Start hooks and both zero delays. Clearing the trace leaves one
  // ordinary frame to compare, for which the two calls have to be scheduled again.
  trace.clear();

  DelayRealtime(0, [&] { trace.push_back("delayed"); });
  stage->Invoke("Later", 0, [&] { trace.push_back("invoke"); });
  // Destroy only marks the object. The expected trace has no update hooks from "doomed", yet its
  // OnDisable and OnDestroy come last, after the late updates.
  GameObject::Destroy(doomed);
  world.Step(0.02);
  EXPECT_EQ(trace, (Trace{"s:FixedUpdate", "s:Update", "routine", "delayed", "invoke", "tween", "s:LateUpdate",
                          "doomed:OnDisable", "doomed:OnDestroy"}));
}

TEST(FrameTest, GameDeltaIsClampedToTheMaximumButRealTimeIsNot) {
  World world;
  int fixedSteps = 0;
  struct Counter : Component {
    int* n = nullptr;
    void FixedUpdate() override { ++*n; }
  };
  world.CreateObject("C")->AddComponent<Counter>()->n = &fixedSteps;
  world.clock().timeScale = 2;
  world.Step(5.0);  // a stall of five seconds
  // The clamp comes before the scale: five seconds are cut to 1/3 s and then doubled to 2/3 s. The
  // unscaled clock still advances by the full five.
  EXPECT_FLOAT_EQ(world.clock().deltaTime, 2.0f / 3.0f);
  EXPECT_NEAR(world.clock().time, 2.0 / 3.0, 1e-6);
  EXPECT_NEAR(world.clock().unscaledTime, 5.0, 1e-9);
  EXPECT_FLOAT_EQ(world.clock().unscaledDeltaTime, 5.0f);
  EXPECT_EQ(fixedSteps, 33);  // 0.6667 s of game time in 0.02 s steps
}

TEST(FrameTest, TimeScaleZeroStopsGameClocksOnly) {
  World world;
  world.clock().timeScale = 0;
  world.RunFrames(3, 0.1);
  EXPECT_EQ(world.clock().time, 0.0);
  EXPECT_EQ(world.clock().fixedTime, 0.0);
  EXPECT_FLOAT_EQ(world.clock().deltaTime, 0.0f);
  EXPECT_NEAR(world.clock().unscaledTime, 0.3, 1e-9);
}

// ---- Rotation convention: Y up, Z forward, yaw about +Y turns +Z toward +X ----

struct TurnCase {
  // Angles are in degrees. Where forward and up end pointing settles the whole rotation, since the
  // third axis follows from those two.
  Vec3 euler;
  Vec3 forward;
  Vec3 up;
};

TEST(RotationTest, EulerAnglesTurnTheAxesAsTheGroundPlaneExpects) {
  // The last row shows the order. Pitch takes forward (0,0,1) to (0,-1,0), which yaw leaves alone;
  // it takes up (0,1,0) to (0,0,1), and yaw then turns that to (1,0,0). Yaw applied before pitch
  // would give a different result.
  const TurnCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw right
      {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},  // yaw left
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch down: looking onto the ground
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // Z, then X, then Y
  };
  for (const auto& c : cases) {
    Quat q = Quat::Euler(c.euler);
    EXPECT_TRUE(Approx(q * Vec3::Forward(), c.forward)) << c.euler << " forward " << (q * Vec3::Forward());
    EXPECT_TRUE(Approx(q * Vec3::Up(), c.up)) << c.euler << " up " << (q * Vec3::Up());
  }
}

// Under grouping objects (no offset, turn or scale) a pose reads back with the very bits the
// full products give, zero parts of either sign included: a saved or compared pose must not
// depend on how its parents are set up.
TEST(RotationTest, GroupingParentsPassPosesThroughBitForBit) {
  World world;
  GameObject* outer = world.CreateObject("Map");
  GameObject* group = world.CreateObject("StudentNode", &outer->transform());
  GameObject* figure = world.CreateObject("figure", &group->transform());
  const float parts[] = {0.0f, -0.0f, 0.6f, -0.8f};
  // Compares bytes because == treats 0.0f and -0.0f as equal, and the sign of zero is part of what
  // must be kept.
  auto same = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (float x : parts)
    for (float y : parts)
      for (float z : parts)
        for (float w : parts) {
          // These are raw parts, mostly not unit rotations, so any normalising on the way in or
          // out would show as changed bits.
          const Quat q{x, y, z, w};
          figure->transform().SetLocalRotation(q);
          EXPECT_TRUE(same(figure->transform().Rotation(), (Quat{} * Quat{}) * q)) << x << " " << y << " " << z << " " << w;
          const Vec3 p{x, y, w};
          figure->transform().SetLocalPosition(p);
          // Applies one grouping level at a time, from the inside out, as a full walk up the
          // parents would. Even adding a zero offset can change bits, since -0.0f + 0.0f is 0.0f,
          // so the expected value has to go through the same sums.
          const Vec3 inGroup = Vec3{} + Quat{} * Vec3::Scale(Vec3::One(), p);
          const Vec3 full = Vec3{} + Quat{} * Vec3::Scale(Vec3::One(), inGroup);
          EXPECT_TRUE(same(figure->transform().Position(), full)) << x << " " << y << " " << w;
        }
}

TEST(RotationTest, EulerAnglesReadBackTheSameRotation) {
  // Straight up and down (the map camera looks straight down) included.
  const Vec3 angles[] = {{10, 20, 30}, {-45, 300, 5}, {89, 45, 0}, {90, 30, 0}, {-90, 30, 0}, {90, 200, 40},
                         {270, 75, 0}, {170, 10, 20}};
  for (Vec3 a : angles) {
    Quat q = Quat::Euler(a);
    Vec3 back = q.EulerAngles();
    // Compares rotations, not angles: one rotation has several angle triples. At a pitch of 90
    // degrees yaw and roll turn about the same line, so the values read back may differ from those
    // put in and still be right.
    EXPECT_TRUE(Approx(Quat::Euler(back), q, 0.1f)) << a << " read back as " << back;
    for (float v : {back.x, back.y, back.z}) {
      // Angles are reported from 0 up to but not including 360, so a pitch of -45 cannot come back
      // as -45.
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
  // LookRotation agrees with the Euler convention.
  EXPECT_TRUE(Approx(Quat::LookRotation({1, 0, 0}), Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(Approx(Quat::LookRotation({0, 0, 1}).EulerAngles(), {0, 0, 0}));
}

// ---- The world's own lifetime ----

class Teardown : public Component {
 public:
  Trace* trace = nullptr;
  std::string name;
  Teardown(Trace* t, std::string n) : trace(t), name(std::move(n)) {}

 protected:
  void OnDisable() override { trace->push_back(name + ":OnDisable"); }
  void OnDestroy() override {
    // Teardown hooks still reach the world and its services.
    trace->push_back(name + ":OnDestroy" + (World::HasCurrent() && &World::Current() == &world() ? "" : " (no world)"));
    // These three calls need the tween, routine and delayed call services, so they would fail if
    // the world dropped its services before its objects.
    Tweens::Kill(transform());
    StopAllCoroutines();
    CancelInvoke();
  }
};

TEST(WorldLifetimeTest, DestroyingTheWorldTearsDownEveryObjectBeforeItsServices) {
  Trace trace;
  {
    World world;
    GameObject* root = world.CreateObject("Root");
    root->AddComponent<Teardown>(&trace, "root");
    world.CreateObject("Child", &root->transform())->AddComponent<Teardown>(&trace, "child");
    world.CreateObject("Other")->AddComponent<Teardown>(&trace, "other");
    // A running tween and a routine give the teardown something to cancel.
    Tweens::Move(root->transform(), {1, 0, 0}, 1);
    root->GetComponent<Teardown>()->StartCoroutine(Ticks(&trace));
    world.Step(0.02);
    trace.clear();
  }
  // A parent goes before its child, and each object gets both of its hooks before the next object
  // is touched.
  EXPECT_EQ(trace, (Trace{"root:OnDisable", "root:OnDestroy", "child:OnDisable", "child:OnDestroy",
                          "other:OnDisable", "other:OnDestroy"}));
  EXPECT_FALSE(World::HasCurrent());
}

TEST(WorldLifetimeTest, WorldsMayEndInAnyOrder) {
  auto first = std::make_unique<World>();
  auto second = std::make_unique<World>();
  EXPECT_EQ(&World::Current(), second.get());
  // Ending a world that is not the current one must leave the current one in place, so a world may
  // clear the shared pointer only if it still points to itself.
  first.reset();
  EXPECT_EQ(&World::Current(), second.get());
  auto third = std::make_unique<World>();
  second.reset();
  EXPECT_EQ(&World::Current(), third.get());
  third.reset();
  EXPECT_FALSE(World::HasCurrent());
}

// ---- Destruction, order and scenes ----

TEST(WorldLifetimeTest, DestroyThenDestroyImmediateInOneFrameFreesOnce) {
  Trace trace;  // outlives the world, whose teardown still records
  World world;
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", &parent->transform());
  child->AddComponent<Teardown>(&trace, "child");
  GameObject* lone = world.CreateObject("Lone");
  auto* comp = lone->AddComponent<Teardown>(&trace, "lone");

  GameObject::Destroy(child);
  GameObject::DestroyImmediate(parent);  // frees the pending child with it
  GameObject::Destroy(comp);
  GameObject::DestroyImmediate(lone);
  // The end of this step works through the pending destructions. Both entries refer to things
  // already freed along with their parent or object, so they have to be gone from the queue or
  // skipped; otherwise the hooks would run twice on dead memory.
  world.Step(0.02);
  EXPECT_EQ(trace, (Trace{"child:OnDisable", "child:OnDestroy", "lone:OnDisable", "lone:OnDestroy"}));
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(WorldLifetimeTest, FreeingObjectsKeepsTheRestInCreationOrder) {
  World world;
  GameObject* first = world.CreateObject("First");
  GameObject* a = world.CreateObject("Same");
  world.CreateObject("Middle");
  GameObject* b = world.CreateObject("Same");
  GameObject::Destroy(first);
  world.Step(0.02);
  std::vector<std::string> names;
  for (const auto& o : world.Objects()) names.push_back(o->Name());
  // Removal must close the gap and not fill it with the last object. Moving the last into the
  // place of "First" would put b ahead of a, and Find would then return the newer of the two.
  EXPECT_EQ(names, (std::vector<std::string>{"Same", "Middle", "Same"}));
  EXPECT_EQ(GameObject::Find("Same"), a);  // the older of the two
  GameObject::DestroyImmediate(a);
  EXPECT_EQ(GameObject::Find("Same"), b);
}

TEST(WorldLifetimeTest, AChildTakenOutOfItsParentStaysInItsScene) {
  // The process id keeps test programs that run at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("engine_core_frame_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "Scenes");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // scene is loaded.
  std::ofstream(dir / "Scenes" / "Map.json") << R"({"objects": [{"name": "Holder", "children": [{"name": "Rider"}]}]})";
  std::ofstream(dir / "Scenes" / "Top.json") << R"({"objects": []})";
  {
    World world;
    world.contentDir = dir;
    world.Scenes().LoadAdditive("Map");
    world.Step(0.02);
    world.Scenes().LoadAdditive("Top");  // now the active scene
    world.Step(0.02);
    // A Ref turns false once its object is destroyed, so it can still be asked after the unload,
    // when a plain pointer would dangle.
    Ref<GameObject> rider(GameObject::Find("Holder/Rider"));
    ASSERT_TRUE(rider);
    // "Top" is active at this moment, so an object that simply joined the active scene on losing
    // its parent would survive the unloading of "Map".
    rider->transform().SetParent(nullptr);
    EXPECT_EQ(rider->scene(), world.Scenes().Find("Map"));
    world.Scenes().Unload("Map");
    world.Step(0.02);
    EXPECT_FALSE(rider) << "the rider went with its scene";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng
