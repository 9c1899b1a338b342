// What a component implements to hear about triggers and collisions of its object. Game
// components inherit it beside their base; physics calls it on fixed steps (and at once when a
// collider inside a trigger is disabled or destroyed).
#pragma once
#include "engine/core/math.hpp"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

// The other side of a collision, seen from the receiving object.
struct Collision {
  Collider* collider = nullptr;    // the collider hit
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;  // its body, if any
  Vec3 point;                      // roughly where they touch
  Vec3 normal;                     // unit, pointing from the other collider towards this object
  Vec3 relativeVelocity;           // this body's velocity minus the other's
};

class CollisionReceiver {
 public:
  virtual ~CollisionReceiver() = default;
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(Collision& collision) {}
};

}  // namespace eng
