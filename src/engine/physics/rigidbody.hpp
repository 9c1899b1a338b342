// A body whose velocity and pose the game sets directly; physics integrates the velocity on
// every fixed step and pushes the body out of solid colliders it runs into (no forces, no
// gravity). Colliders on its object and below move with it.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace eng {

class Rigidbody : public Component {
 public:
  Vec3 velocity;         // world units per second
  Vec3 angularVelocity;  // degrees per second about the world axes
  // A kinematic body ignores its velocity, is never pushed, and touches only non-kinematic bodies.
  bool isKinematic = false;

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);

  void ReadFields(const Json& j);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
