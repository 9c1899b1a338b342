// Base of the collider components: a shape on an object that takes part in ray casts, triggers
// and collisions while it is enabled and its object is active. Layer and tag are the object's.
#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/physics/shapes.hpp"

namespace eng {

class Rigidbody;

class Collider : public Component {
 public:
  // A trigger reports enter and exit and never blocks anything.
  bool isTrigger = false;
  Vec3 center;  // in the object's local space

  int Layer() const;
  const std::string& Tag() const;
  bool CompareTag(const std::string& tag) const { return Tag() == tag; }
  // The rigid body this collider moves with: the nearest active one on its object or above.
  Rigidbody* AttachedRigidbody() const;
  // The shape where it stands now (object pose and scale applied).
  virtual WorldShape ComputeWorldShape() const = 0;

  void ReadFields(const Json& j);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
