/*
 * Casts rays into a small fixed scene and checks which collider each one meets, how far away and
 * with what surface normal. The fixture builds the scene anew for each test, so a test may add
 * objects of its own without affecting the others. A table covers single rays with their masks,
 * distance limits and trigger settings; the remaining tests cover the order of multiple hits,
 * scaled parents and the body a child collider belongs to. Expected distances follow from the
 * positions and sizes given in the setup, so moving a shape there means working out the table
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_support.hpp"

namespace eng {
namespace {

using test::PhysicsFixture;

// One scene, many rays: a box turned 45 degrees about y ahead on +z, a sphere on layer 3 on +x,
// an upright capsule on -z, a small trigger on +z before the box, and a sphere far behind the box.
class RaycastTest : public ::testing::Test, public PhysicsFixture {
 protected:
  void SetUp() override {
    GameObject* box = Make("box", {0, 0, 10});
    // The turn puts an edge towards the origin. Half the diagonal of a 2 by 2 square is 1.4142, so
    // the edge lies at z = 8.5858, and a ray at x = 0.5 meets the sloping face 0.5 later, at
    // 9.0858.
    box->transform().SetEulerAngles({0, 45, 0});
    Box(box, {2, 2, 2});
    GameObject* sphere = Make("sphere", {10, 0, 0});
    sphere->SetLayer(3);
    Sphere(sphere, 1);
    GameObject* capsule = Make("capsule", {0, 0, -10});
    auto* cap = capsule->AddComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    // The height includes both round ends: the capsule reaches from y = -1.5 to 1.5, and its
    // straight part from -1 to 1.
    cap->height = 3;
    GameObject* zone = Make("zone", {0, 0, 5});
    zone->SetLayer(5);
    Box(zone, {1, 1, 1}, true);
    Sphere(Make("far", {0, 0, 30}), 1);
    // This sphere and the next lie alone on -x and -y, so a ray that way finds nothing unless a
    // switched-off collider or an inactive object is wrongly hit.
    Sphere(Make("switchedOff", {-10, 0, 0}), 1)->SetEnabled(false);
    Sphere(Make("hidden", {0, -10, 0}), 1)->gameObject().SetActive(false);
  }
};

struct RayCase {
  const char* label;
  Vec3 origin, direction;
  float maxDistance;
  int mask;
  TriggerQuery triggers;
  const char* expected;  // "" for no hit
  float distance;
  Vec3 normal;  // checked when not zero
};

TEST_F(RaycastTest, FirstHitTable) {
  // Each component of a unit normal that points halfway between +x and -z, as on the box's struck
  // face.
  const float s = std::sqrt(0.5f);
  const float kInf = Physics::kInfinity;
  // A mask of -1 has all bits set and so admits all layers; 1 << 3 admits layer 3 alone. For the
  // capsule's round top, the ray at y = 1.4 passes 0.4 above the end's centre at y = 1, so it hits
  // sqrt(0.25 - 0.16) = 0.3 before the axis, at 10 - 0.3 = 9.7. The ray that starts inside the box
  // gets no hit from it and goes on to the far sphere's front at z = 29, a distance of 19.
  const RayCase cases[] = {
      {"turned box face", {0.5f, 0, 0}, {0, 0, 1}, kInf, -1, TriggerQuery::Ignore, "box", 9.0858f, {s, 0, -s}},
      {"unnormalised direction", {0.5f, 0, 0}, {0, 0, 7}, kInf, -1, TriggerQuery::Ignore, "box", 9.0858f, {s, 0, -s}},
      {"box beyond max distance", {0.5f, 0, 0}, {0, 0, 1}, 9.0f, -1, TriggerQuery::Ignore, "", 0, {}},
      {"box just within max distance", {0.5f, 0, 0}, {0, 0, 1}, 9.1f, -1, TriggerQuery::Ignore, "box", 9.0858f, {}},
      {"trigger seen by default", {0.2f, 0, 0}, {0, 0, 1}, kInf, -1, TriggerQuery::Collide, "zone", 4.5f, {0, 0, -1}},
      {"trigger ignored on request", {0.2f, 0, 0}, {0, 0, 1}, kInf, -1, TriggerQuery::Ignore, "box", 8.7858f, {}},
      {"trigger's layer masked out", {0.2f, 0, 0}, {0, 0, 1}, kInf, ~(1 << 5), TriggerQuery::Collide, "box", 8.7858f, {}},
      {"sphere", {0, 0, 0}, {1, 0, 0}, kInf, -1, TriggerQuery::Collide, "sphere", 9, {-1, 0, 0}},
      {"sphere in its layer mask", {0, 0, 0}, {1, 0, 0}, kInf, 1 << 3, TriggerQuery::Collide, "sphere", 9, {}},
      {"sphere outside the layer mask", {0, 0, 0}, {1, 0, 0}, kInf, 1 << 0, TriggerQuery::Collide, "", 0, {}},
      {"capsule side", {0, 0.8f, 0}, {0, 0, -1}, kInf, -1, TriggerQuery::Collide, "capsule", 9.5f, {0, 0, 1}},
      {"capsule round top", {0, 1.4f, 0}, {0, 0, -1}, kInf, -1, TriggerQuery::Collide, "capsule", 9.7f, {}},
      {"over the capsule", {0, 1.6f, 0}, {0, 0, -1}, kInf, -1, TriggerQuery::Collide, "", 0, {}},
      {"capsule from above", {0, 10, -10}, {0, -1, 0}, kInf, -1, TriggerQuery::Collide, "capsule", 8.5f, {0, 1, 0}},
      {"starting inside the box sees past it", {0, 0, 10}, {0, 0, 1}, kInf, -1, TriggerQuery::Collide, "far", 19, {}},
      {"disabled collider", {0, 0, 0}, {-1, 0, 0}, kInf, -1, TriggerQuery::Collide, "", 0, {}},
      {"inactive object", {0, 0, 0}, {0, -1, 0}, kInf, -1, TriggerQuery::Collide, "", 0, {}},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, kInf, -1, TriggerQuery::Collide, "", 0, {}},
      {"pointing away", {0, 0, 0}, {0, 1, 0}, kInf, -1, TriggerQuery::Collide, "", 0, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.label);
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
    if (std::string(c.expected).empty()) {
      // The hit is read only when something was found; after a miss its gameObject may not be set.
      EXPECT_FALSE(found) << "hit " << (found ? hit.gameObject->Name() : "");
      continue;
    }
    // A missing hit ends the whole test here, since the checks below follow the hit's pointers.
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject->Name(), c.expected);
    EXPECT_EQ(&hit.collider->gameObject(), hit.gameObject);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // Distance is measured in world units, not in multiples of the direction: the row with
    // direction (0, 0, 7) expects the same 9.0858 as the one with length 1.
    EXPECT_TRUE(Approx(hit.point, c.origin + c.direction.Normalized() * c.distance, 1e-3f)) << hit.point;
    if (c.normal.SqrLength() > 0) {
      EXPECT_TRUE(Approx(hit.normal, c.normal, 1e-3f)) << hit.normal;
    }
  }
}

TEST_F(RaycastTest, AllHitsComeNearestFirst) {
  // Without further arguments triggers count too, so the zone comes first at 4.5, then the box at
  // 8.7858 and the far sphere at about 29.02.
  auto hits = Physics::RaycastAll({0.2f, 0, 0}, {0, 0, 1});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject->Name(), "zone");
  EXPECT_EQ(hits[1].gameObject->Name(), "box");
  EXPECT_EQ(hits[2].gameObject->Name(), "far");
  EXPECT_LT(hits[0].distance, hits[1].distance);
  EXPECT_LT(hits[1].distance, hits[2].distance);
  // The limit of 20 drops the far sphere and Ignore drops the zone, which leaves the box.
  EXPECT_EQ(Physics::RaycastAll({0.2f, 0, 0}, {0, 0, 1}, 20.0f, -1, TriggerQuery::Ignore).size(), 1u);
}

TEST_F(RaycastTest, ScaleAndParentMoveTheShape) {
  GameObject* parent = Make("parent", {0, 20, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = Make("child", {}, &parent->transform());
  // The parent's scale doubles both the offset, 5 to 10, and the radius, 1 to 2, so the ray meets
  // the sphere at 10 - 2 = 8.
  child->transform().SetLocalPosition({5, 0, 0});
  Sphere(child, 1);  // world centre (10, 20, 0), radius 2
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject, child);
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
}

TEST_F(RaycastTest, HitReportsTheBodyOfAChildCollider) {
  GameObject* car = Make("car", {0, 0, -30});
  Rigidbody* rb = Body(car);
  GameObject* wheel = Make("wheel", {}, &car->transform());
  wheel->transform().SetLocalPosition({0, 0, 0});
  Sphere(wheel, 0.5f);
  RaycastHit hit;
  // The ray starts at z = -20, already past the capsule at -10, so nothing stands before the
  // wheel.
  ASSERT_TRUE(Physics::Raycast({0, 0, -20}, {0, 0, -1}, hit, 100, -1));
  EXPECT_EQ(hit.gameObject, wheel);
  // The wheel has no body of its own; the hit reports the one on its parent, while gameObject
  // stays the wheel.
  EXPECT_EQ(hit.rigidbody, rb);
}

}  // namespace
}  // namespace eng
