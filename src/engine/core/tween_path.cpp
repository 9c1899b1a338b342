/*
 * Turns a list of points into a curve sampled by distance travelled, and moves a transform along
 * it. The constructor records running lengths over short steps; PointAt searches them to turn a
 * fraction of the length into a segment and a local parameter for Evaluate. Startup builds the
 * curve that Render reads, so it must run first.
 */
#include "engine/core/tween_path.hpp"

#include <algorithm>

#include "engine/core/transform.hpp"

namespace eng {

PathCurve::PathCurve(std::vector<Vec3> points, PathType type) : type_(type) {
  // Points within 1e-6 of the last kept one are dropped, so a first waypoint at the current
  // position adds no empty segment.
  for (const Vec3& p : points)
    if (points_.empty() || (p - points_.back()).SqrLength() > 1e-12f) points_.push_back(p);
  if (points_.empty()) points_.push_back(Vec3{});
  cumulative_.push_back(0);
  Vec3 prev = points_.front();
  for (size_t s = 0; s + 1 < points_.size(); ++s) {
    for (int k = 1; k <= kSubdivisions; ++k) {
      const Vec3 p = Evaluate(s, static_cast<float>(k) / kSubdivisions);
      length_ += Vec3::Distance(prev, p);
      cumulative_.push_back(length_);
      prev = p;
    }
  }
}

Vec3 PathCurve::Evaluate(size_t s, float u) const {
  const Vec3& p1 = points_[s];
  const Vec3& p2 = points_[s + 1];
  if (type_ == PathType::Linear) return Vec3::LerpUnclamped(p1, p2, u);
  // Uniform Catmull-Rom; the end points stand in for the missing outer neighbours.
  const Vec3& p0 = points_[s == 0 ? 0 : s - 1];
  const Vec3& p3 = points_[std::min(s + 2, points_.size() - 1)];
  const float u2 = u * u, u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
          0.5f;
}

Vec3 PathCurve::PointAt(float fraction) const {
  // Must come first: a single point has no segment for Evaluate to read.
  if (points_.size() < 2 || !(length_ > 0)) return points_.back();
  fraction = Clamp01(fraction);
  if (fraction >= 1) return points_.back();
  const float d = fraction * length_;
  // The sample interval holding d; zero-length intervals are skipped by upper_bound.
  size_t i = static_cast<size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), d) - cumulative_.begin());
  // upper_bound finds the first entry beyond d, so the interval starts one entry earlier.
  i = std::clamp<size_t>(i, 1, cumulative_.size() - 1) - 1;
  const float span = cumulative_[i + 1] - cumulative_[i];
  const float f = span > 0 ? (d - cumulative_[i]) / span : 0;
  const size_t segment = i / kSubdivisions;
  // With 10 subdivisions, i = 23 and f = 0.5 give segment 2 and u = 0.35.
  const float u = (static_cast<float>(i % kSubdivisions) + f) / kSubdivisions;
  return Evaluate(segment, u);
}

namespace detail {

double PathTween::Startup() {
  std::vector<Vec3> points;
  points.reserve(waypoints.size() + 1);
  points.push_back(transform->Position());
  points.insert(points.end(), waypoints.begin(), waypoints.end());
  curve_ = std::make_unique<PathCurve>(std::move(points), options.type);
  return curve_->Length();
}

void PathTween::Render(float eased, int loopIndex) {
  Vec3 pos = curve_->PointAt(eased);
  Vec3 shift{};
  if (loopType == LoopType::Incremental && loopIndex > 0) {
    // Each loop starts where the previous one ended: loop 2 is shifted by twice the first-to-last
    // offset.
    shift = (curve_->Points().back() - curve_->Points().front()) * static_cast<float>(loopIndex);
    pos += shift;
  }
  transform->SetPosition(pos);
  if (!options.faceAlongPath) return;
  // PointAt clamps to the end, so the look-ahead distance shrinks to nothing there.
  const Vec3 ahead = curve_->PointAt(eased + std::max(options.lookAhead, 1e-4f)) + shift;
  const Vec3 dir = ahead - pos;
  // At the very end (or on a path of no length) there is nothing ahead: keep the heading.
  if (dir.SqrLength() > 1e-10f) transform->SetRotation(Quat::LookRotation(dir));
}

}  // namespace detail
}  // namespace eng
