// What a ray cast found: the collider, its object and body, and where the ray entered it.
#pragma once
#include "engine/core/math.hpp"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if any
  Vec3 point;
  Vec3 normal;  // the surface normal where the ray entered
  float distance = 0;
};

// Whether ray casts see trigger colliders.
enum class TriggerQuery { Collide, Ignore };

}  // namespace eng
