// A test world with helpers to place colliders and bodies, and a component that records the
// trigger and collision calls it receives.
#pragma once
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision_receiver.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/shape_colliders.hpp"

namespace eng::test {

struct Recorder : Component, CollisionReceiver {
  std::vector<std::string> calls;
  std::vector<Collision> collisions;
  void OnTriggerEnter(Collider& other) override { calls.push_back("enter " + other.gameObject().Name()); }
  void OnTriggerExit(Collider& other) override { calls.push_back("exit " + other.gameObject().Name()); }
  // Stores a copy of the collision beside its "hit" line, so the nth entry of collisions belongs
  // to the nth "hit" in calls. Trigger lines have no entry there.
  void OnCollisionEnter(Collision& c) override {
    calls.push_back("hit " + c.gameObject->Name());
    collisions.push_back(c);
  }
  // Compares whole strings: "enter ball" does not count "enter ball2". Each comparison adds 0 or 1
  // to n.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

class PhysicsFixture {
 public:
  World world;

  // The position is set after the object has its parent. Tests that want an offset from the parent
  // pass {} here and then call SetLocalPosition.
  GameObject* Make(const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent);
    go->transform().SetPosition(position);
    return go;
  }
  BoxCollider* Box(GameObject* go, Vec3 size, bool trigger = false) {
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }
  SphereCollider* Sphere(GameObject* go, float radius, bool trigger = false) {
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    return c;
  }
  Rigidbody* Body(GameObject* go, Vec3 velocity = {}, bool kinematic = false) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->velocity = velocity;
    rb->isKinematic = kinematic;
    return rb;
  }
  // One fixed step per call.
  void Steps(int n) {
    // A step is 0.02 seconds, so a body at velocity 5 moves 0.1 per step and needs 10 steps for
    // one unit.
    for (int i = 0; i < n; ++i) world.Step(0.02);
  }
};

}  // namespace eng::test
