/*
 * Turns collider settings and the object's transform into world-space shapes, computed anew on
 * each call, and reads those settings from JSON, rejecting values that make no shape.
 */
#include "engine/physics/shape_colliders.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"

namespace eng {
namespace {
Vec3 AbsVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float Comp(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
}  // namespace

WorldShape BoxCollider::ComputeWorldShape() const {
  const Transform& t = transform();
  // Absolute values keep a mirrored object's extents positive: size (2, 1, 1) at scale (-3, 1, 1)
  // gives half extents (3, 0.5, 0.5).
  return WorldShape::Box(t.TransformPoint(center), t.Rotation(), Vec3::Scale(AbsVec(size), AbsVec(t.LossyScale())) * 0.5f);
}

void BoxCollider::ReadFields(const Json& j) {
  Collider::ReadFields(j);
  size = ReadVec3(j, "size", size);
  if (size.x < 0 || size.y < 0 || size.z < 0) throw FieldError("size", "must not be negative");
}

WorldShape SphereCollider::ComputeWorldShape() const {
  const Transform& t = transform();
  Vec3 s = AbsVec(t.LossyScale());
  // A sphere can't become an ellipsoid, so uneven scale uses its largest factor.
  return WorldShape::Sphere(t.TransformPoint(center), radius * std::max({s.x, s.y, s.z}));
}

void SphereCollider::ReadFields(const Json& j) {
  Collider::ReadFields(j);
  radius = ReadNonNegativeFloat(j, "radius", radius);
}

WorldShape CapsuleCollider::ComputeWorldShape() const {
  const Transform& t = transform();
  Vec3 s = AbsVec(t.LossyScale());
  // direction is public and can be set without the check in ReadFields.
  int axis = std::clamp(direction, 0, 2);
  float r = radius * std::max(Comp(s, (axis + 1) % 3), Comp(s, (axis + 2) % 3));
  // The half length of the core segment, without the round ends. Radius 0.5 and height 2 along y
  // at scale (1, 3, 1) give 3 - 0.5 = 2.5. A height below twice the radius gives 0, which leaves a
  // sphere.
  float half = std::max(0.0f, height * Comp(s, axis) * 0.5f - r);
  Vec3 local = axis == 0 ? Vec3::Right() : (axis == 1 ? Vec3::Up() : Vec3::Forward());
  Vec3 c = t.TransformPoint(center), dir = t.Rotation() * local;
  return WorldShape::Capsule(c - dir * half, c + dir * half, r);
}

void CapsuleCollider::ReadFields(const Json& j) {
  Collider::ReadFields(j);
  radius = ReadNonNegativeFloat(j, "radius", radius);
  height = ReadNonNegativeFloat(j, "height", height);
  direction = ReadInt(j, "direction", direction);
  if (direction < 0 || direction > 2) throw FieldError("direction", "must be 0 (x), 1 (y) or 2 (z)");
}

}  // namespace eng
