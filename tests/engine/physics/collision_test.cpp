/*
 * Checks how the physics step moves bodies, separates solid shapes and reports hits, using boxes
 * whose results can be worked out by hand. The CollisionTest cases share one wall and one car,
 * each with a Recorder, then run fixed steps and compare positions with the recorded calls. The
 * later tests stand alone: one integrates velocity and spin, one calls the Contact function
 * directly on pairs of shapes, and one builds colliders and bodies from templates, including
 * refused ones.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "physics_test_support.hpp"

namespace eng {
namespace {

using test::PhysicsFixture;
using test::Recorder;

// Moves its object forward by position on every fixed step, the way the driving game moves its car.
struct Driver : Component {
  float stepLength = 0.2f;
  // Writes the transform directly and leaves the body's velocity at zero, so the wall has to hold
  // the car by correcting its position rather than its speed.
  void FixedUpdate() override { transform().Translate(transform().Forward() * stepLength); }
};

// A wall across the road at z 9.5 to 10.5 and a 2-long car at the origin facing +z.
class CollisionTest : public ::testing::Test, public PhysicsFixture {
 protected:
  void SetUp() override {
    // The wall gets a collider but no Rigidbody, so it stays put and shows up as a null rigidbody
    // in the car's collisions.
    wall = Make("wall", {0, 0, 10});
    Box(wall, {10, 2, 1});
    wallLog = wall->AddComponent<Recorder>();
    car = Make("car", {0, 0, 0});
    Box(car, {1, 1, 2});
    carBody = Body(car);
    carLog = car->AddComponent<Recorder>();
  }
  // Adds half the car's length of 2 to its centre, which is right only while the car faces +z.
  float CarFront() const { return car->transform().Position().z + 1; }

  GameObject* wall = nullptr;
  Recorder* wallLog = nullptr;
  GameObject* car = nullptr;
  Rigidbody* carBody = nullptr;
  Recorder* carLog = nullptr;
};

TEST_F(CollisionTest, CarDrivenByVelocityStopsAtTheWallAndReportsOnce) {
  carBody->velocity = {0, 0, 10};
  // At 0.2 per step, 100 steps would cover 20 units, but the front meets the wall after 8.5. The
  // rest of the steps are spent in contact, which must not add further hits.
  Steps(100);
  EXPECT_NEAR(CarFront(), 9.5f, 1e-3f);
  EXPECT_EQ(carBody->velocity.z, 0);  // the speed into the wall is taken away
  EXPECT_EQ(wallLog->calls, (std::vector<std::string>{"hit car"}));
  EXPECT_EQ(carLog->calls, (std::vector<std::string>{"hit wall"}));
  ASSERT_EQ(carLog->collisions.size(), 1u);
  const Collision& c = carLog->collisions[0];
  // A collision describes the other party: the car is given the wall's collider, and the wall is
  // given the car's body.
  EXPECT_EQ(c.collider, wall->GetComponent<BoxCollider>());
  EXPECT_EQ(c.rigidbody, nullptr);
  // The normal points from the other object towards the one being told, so the two sides receive
  // opposite normals.
  EXPECT_TRUE(Approx(c.normal, {0, 0, -1})) << c.normal;
  // This is the speed before the impact, although the body's own velocity has already been set to
  // zero.
  EXPECT_NEAR(c.relativeVelocity.z, 10, 1e-3f);
  EXPECT_EQ(wallLog->collisions[0].rigidbody, carBody);
  EXPECT_TRUE(Approx(wallLog->collisions[0].normal, {0, 0, 1}));
}

TEST_F(CollisionTest, CarPushedByPositionStaysAtTheWallAndHitsAgainOnlyAfterBackingOff) {
  auto* driver = car->AddComponent<Driver>();
  // The driver keeps pushing 0.2 into the wall on every step after arrival, and that lasting
  // contact still counts as one hit.
  Steps(100);
  EXPECT_NEAR(CarFront(), 9.5f, 1e-3f);
  EXPECT_EQ(wallLog->Count("hit car"), 1);

  driver->stepLength = -0.2f;
  // Five steps of -0.2 take the front from 9.5 back to 8.5, which ends the contact.
  Steps(5);
  EXPECT_NEAR(CarFront(), 8.5f, 1e-3f);
  driver->stepLength = 0.2f;
  // Ten steps could cover 2 units, more than the gap of 1, so the car meets the wall again and a
  // second hit is due.
  Steps(10);
  EXPECT_EQ(wallLog->Count("hit car"), 2);
  EXPECT_EQ(carLog->Count("hit wall"), 2);
}

TEST_F(CollisionTest, TurnedCarIsPushedOutOfATurnedWall) {
  wall->transform().SetEulerAngles({0, 30, 0});
  car->AddComponent<Driver>();
  Steps(100);
  ShapeContact contact;
  WorldShape a = car->GetComponent<BoxCollider>()->ComputeWorldShape();
  WorldShape b = wall->GetComponent<BoxCollider>()->ComputeWorldShape();
  // The margin of 0.05 lets Contact succeed for shapes that barely touch; the depth check then
  // rules out real overlap.
  ASSERT_TRUE(Contact(a, b, 0.05f, contact));
  EXPECT_LE(contact.depth, 1e-3f);  // touching, not inside
  EXPECT_EQ(wallLog->Count("hit car"), 1);
}

TEST_F(CollisionTest, TriggersAndKinematicBodiesAreNotPushed) {
  struct Case {
    const char* label;
    bool wallIsTrigger;
    bool kinematic;
  };
  for (const Case& c : {Case{"trigger wall", true, false}, Case{"kinematic car", false, true}}) {
    SCOPED_TRACE(c.label);
    car->transform().SetPosition({0, 0, 0});
    // Both flags are set in each case, so the trigger setting of the first does not carry over
    // into the second.
    wall->GetComponent<BoxCollider>()->isTrigger = c.wallIsTrigger;
    carBody->isKinematic = c.kinematic;
    wallLog->calls.clear();
    auto* driver = car->AddComponent<Driver>();
    Steps(60);
    // 60 steps of 0.2 make 12, which is beyond the wall's far face at 10.5.
    EXPECT_NEAR(car->transform().Position().z, 12, 1e-3f);  // drove straight through
    EXPECT_EQ(wallLog->Count("hit car"), 0);
    // Without this the second case would run two drivers and move the car 0.4 per step.
    GameObject::DestroyImmediate(driver);
  }
}

TEST_F(CollisionTest, TwoMovingBodiesShareThePush) {
  GameObject* other = Make("other", {0, 0, 1.25f});  // 0.25 into the car
  Box(other, {1, 1, 1});
  Body(other);
  Steps(1);
  // The other box starts at 0.75 and the car ends at 1, an overlap of 0.25. Each body gives way by
  // half, 0.125, in opposite directions.
  EXPECT_NEAR(car->transform().Position().z, -0.125f, 1e-3f);
  EXPECT_NEAR(other->transform().Position().z, 1.375f, 1e-3f);
  EXPECT_EQ(carLog->Count("hit other"), 1);
}

TEST(RigidbodyTest, VelocityAndSpinAreIntegratedOnFixedSteps) {
  PhysicsFixture f;
  GameObject* go = f.Make("spinner", {0, 0, 0});
  Rigidbody* rb = f.Body(go, {1, 0, 0});
  rb->angularVelocity = {0, 90, 0};
  f.Steps(50);
  // 50 steps are one second, so the body moves 1 unit and turns 90 degrees, from +z to +x. The
  // path stays on the x axis because velocity is in world space and does not turn with the body.
  EXPECT_TRUE(Approx(go->transform().Position(), {1, 0, 0}));
  EXPECT_TRUE(Approx(go->transform().Forward(), {1, 0, 0}, 1e-3f)) << go->transform().Forward();
  // The velocity is still set, so only the kinematic flag keeps the body in place.
  rb->isKinematic = true;
  f.Steps(50);
  EXPECT_TRUE(Approx(go->transform().Position(), {1, 0, 0}));
  go->SetActive(false);
  // Kinematic is switched off again so that being inactive is the only thing left to stop the
  // motion.
  rb->isKinematic = false;
  f.Steps(50);
  EXPECT_TRUE(Approx(go->transform().Position(), {1, 0, 0}));
}

// One row of the contact table. The normal points from b towards a, so swapping the shapes flips
// it, and the depth is how far they overlap along it. Rows that do not touch leave both at zero,
// as neither is compared.
struct PairCase {
  const char* label;
  WorldShape a, b;
  bool touching;
  Vec3 normal;  // checked when not zero
  float depth;
};

TEST(ShapeContactTest, PairTable) {
  const Quat turned = Quat::Euler(0, 45, 0);
  // Boxes are given by half extents, so one turned 45 degrees reaches 1.4142 along z. A sphere of
  // radius 0.3 at 1.6 is 0.1858 from that corner and overlaps by 0.1142, while at 1.8 it is clear.
  // With its centre inside a box, a sphere's depth is the way out to the nearest face plus its
  // radius: 0.2 + 0.5 = 0.7.
  const PairCase cases[] = {
      {"spheres overlapping", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({1.5f, 0, 0}, 1), true, {-1, 0, 0}, 0.5f},
      {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2.5f, 0, 0}, 1), false, {}, 0},
      {"sphere on a turned box corner", WorldShape::Sphere({0, 0, -1.6f}, 0.3f),
       WorldShape::Box({0, 0, 0}, turned, {1, 1, 1}), true, {0, 0, -1}, 0.1142f},
      {"sphere clear of a turned box", WorldShape::Sphere({0, 0, -1.8f}, 0.3f),
       WorldShape::Box({0, 0, 0}, turned, {1, 1, 1}), false, {}, 0},
      {"sphere centre inside a box", WorldShape::Sphere({0, 0.8f, 0}, 0.5f), WorldShape::Box({0, 0, 0}, {}, {1, 1, 1}),
       true, {0, 1, 0}, 0.7f},
      {"box against sphere", WorldShape::Box({0, 0, 0}, {}, {1, 1, 1}), WorldShape::Sphere({0, 1.2f, 0}, 0.5f), true,
       {0, -1, 0}, 0.3f},
      {"capsule lying across a box", WorldShape::Capsule({-3, 1.3f, 0}, {3, 1.3f, 0}, 0.5f),
       WorldShape::Box({0, 0, 0}, {}, {1, 1, 1}), true, {0, 1, 0}, 0.2f},
      {"capsule end near a box", WorldShape::Capsule({0, 1.6f, 0}, {0, 4, 0}, 0.5f),
       WorldShape::Box({0, 0, 0}, {}, {1, 1, 1}), false, {}, 0},
      {"capsules crossing", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
       WorldShape::Capsule({0, 0.8f, -2}, {0, 0.8f, 2}, 0.5f), true, {0, -1, 0}, 0.2f},
      {"boxes face to face", WorldShape::Box({0, 0, 0}, {}, {1, 1, 1}), WorldShape::Box({1.9f, 0, 0}, {}, {1, 1, 1}),
       true, {-1, 0, 0}, 0.1f},
      {"turned boxes apart", WorldShape::Box({0, 0, 0}, turned, {1, 1, 1}), WorldShape::Box({3.0f, 0, 0}, turned, {1, 1, 1}),
       false, {}, 0},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.label);
    ShapeContact contact;
    // Shapes that meet with no overlap do not count as a hit here.
    bool hit = Contact(c.a, c.b, 0, contact) && contact.depth > 0;
    EXPECT_EQ(hit, c.touching) << "depth " << contact.depth;
    if (!c.touching) continue;
    EXPECT_NEAR(contact.depth, c.depth, 2e-3f);
    if (c.normal.SqrLength() > 0) {
      EXPECT_TRUE(Approx(contact.normal, c.normal, 1e-3f)) << contact.normal;
    }
  }
}

TEST(PhysicsTemplates, CollidersAndBodiesReadTheirFields) {
  // Must come before Instantiate, which looks up the component types named in the template.
  RegisterPhysicsComponents();
  World world;
  TemplateError error;
  auto t = Template::Parse(R"({"name": "crate", "layer": 12, "components": [
      {"type": "BoxCollider", "size": [2, 1, 3], "center": [0, 0.5, 0], "isTrigger": true},
      {"type": "SphereCollider", "radius": 0.25, "enabled": false},
      {"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 2},
      {"type": "Rigidbody", "isKinematic": true}]})",
                           "crate.json", &error);
  ASSERT_TRUE(t);
  GameObject* go = Instantiate(*t, nullptr, &error);
  ASSERT_NE(go, nullptr) << error.What();
  auto* box = go->GetComponent<BoxCollider>();
  EXPECT_EQ(box->size, (Vec3{2, 1, 3}));
  EXPECT_EQ(box->center, (Vec3{0, 0.5f, 0}));
  EXPECT_TRUE(box->isTrigger);
  EXPECT_FALSE(go->GetComponent<SphereCollider>()->Enabled());
  EXPECT_EQ(go->GetComponent<CapsuleCollider>()->direction, 2);
  EXPECT_TRUE(go->GetComponent<Rigidbody>()->isKinematic);
  // The mask selects layer 12, taken from the template. The ray runs at height 0.5 through the
  // box's raised centre, so a trigger is hit too, and no step is needed after Instantiate before
  // the collider can be found.
  EXPECT_TRUE(Physics::Raycast({0, 0.5f, -10}, {0, 0, 1}, 100, 1 << 12));

  // Each text breaks one rule: a string for a vector, a negative radius, a direction above 2, and
  // a number for a boolean.
  const char* bad[] = {
      R"({"components": [{"type": "BoxCollider", "size": "big"}]})",
      R"({"components": [{"type": "SphereCollider", "radius": -1}]})",
      R"({"components": [{"type": "CapsuleCollider", "direction": 3}]})",
      R"({"components": [{"type": "Rigidbody", "isKinematic": 1}]})",
  };
  size_t before = world.ObjectCount();
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    LogCapture log;
    auto b = Template::Parse(text, "bad.json", &error);
    // The text is valid JSON and parses; the field values are refused only on Instantiate.
    ASSERT_TRUE(b);
    EXPECT_EQ(Instantiate(*b, nullptr, &error), nullptr);
    EXPECT_EQ(error.file, "bad.json");
    EXPECT_FALSE(error.field.empty());
  }
  // A refused template must not leave a half-built object behind in the world.
  EXPECT_EQ(world.ObjectCount(), before);
}

}  // namespace
}  // namespace eng
