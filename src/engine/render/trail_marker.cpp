/*
 * Records a moving object's recent positions after ageing out the old ones.
 */
#include "engine/render/trail_marker.hpp"

#include "engine/core/field_readers.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace eng {

void TrailMarker::ReadFields(const Json& j) {
  ReadRendererFields(j);
  time = ReadNonNegativeFloat(j, "time", time);
  width = ReadNonNegativeFloat(j, "width", width);
  color = ReadColor(j, "color", color);
  emitting = ReadBool(j, "emitting", emitting);
}

void TrailMarker::LateUpdate() {
  // Old points expire before the emitting check, so a trail that stopped emitting still fades.
  // With time 0.5 at now 10, a point from 9.25 goes and one from 9.5 stays.
  const double now = Time::time();
  while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
  if (!emitting) return;
  const Vec3 here = transform().Position();
  if (points_.empty() || Vec3::Distance(points_.back().position, here) >= kMinVertexDistance)
    points_.push_back({here, now});
}

}  // namespace eng
