// The three collider shapes. Sizes are in the object's local space and follow its scale.
#pragma once
#include "engine/physics/collider.hpp"

namespace eng {

// An oriented box: centre and full size, turned with its object.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  WorldShape ComputeWorldShape() const override;
  void ReadFields(const Json& j);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  WorldShape ComputeWorldShape() const override;
  void ReadFields(const Json& j);
};

// A capsule along one local axis (0 x, 1 y, 2 z); height includes both round ends.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  WorldShape ComputeWorldShape() const override;
  void ReadFields(const Json& j);
};

}  // namespace eng
