// Collider shapes placed in the world, and the two questions physics asks of them: where a ray
// first enters one, and how deep two of them overlap. Pure geometry, no objects.
#pragma once
#include "engine/core/math.hpp"

namespace eng {

enum class ShapeType { Box, Sphere, Capsule };

struct WorldShape {
  ShapeType type = ShapeType::Sphere;
  Vec3 center;                 // box and sphere centre; capsule: middle of its segment
  Vec3 axis[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};  // box axes, unit length
  Vec3 halfExtents;            // box
  float radius = 0;            // sphere and capsule
  Vec3 p0, p1;                 // capsule segment (equal for a sphere)
  Vec3 boundsMin, boundsMax;   // axis-aligned bounds

  static WorldShape Box(Vec3 center, Quat rotation, Vec3 halfExtents);
  static WorldShape Sphere(Vec3 center, float radius);
  static WorldShape Capsule(Vec3 a, Vec3 b, float radius);
  void Translate(Vec3 d);
  bool BoundsOverlap(const WorldShape& o, float margin) const;
};

struct RayShapeHit {
  float distance = 0;
  Vec3 normal;
};

// First entry of the ray into the shape within maxDistance; direction is unit length. A ray that
// starts inside a shape does not hit it (a sensor inside its own car sees past the body).
bool RayIntersect(const WorldShape& s, Vec3 origin, Vec3 direction, float maxDistance, RayShapeHit& out);

struct ShapeContact {
  float depth = 0;  // > 0 overlapping; <= 0 apart by -depth (only reported down to -margin)
  Vec3 normal;      // unit; moving a by normal * depth separates it from b
  Vec3 point;       // roughly where they touch
};

// True when a and b overlap or are apart by no more than margin.
bool Contact(const WorldShape& a, const WorldShape& b, float margin, ShapeContact& out);

}  // namespace eng
