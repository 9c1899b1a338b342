// Paths for path tweens: straight segments or a Catmull-Rom curve through points in 3D, measured
// on 10 subdivisions per segment and walked at an even speed.
#pragma once
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/tween_core.hpp"

namespace eng {

class PathCurve {
 public:
  static constexpr int kSubdivisions = 10;

  // Consecutive repeated points are dropped: they add no length and would make the curve loop.
  PathCurve(std::vector<Vec3> points, PathType type);

  float Length() const { return length_; }
  // The point at a fraction of the length (clamped to [0, 1]).
  Vec3 PointAt(float fraction) const;
  const std::vector<Vec3>& Points() const { return points_; }

 private:
  Vec3 Evaluate(size_t segment, float u) const;

  std::vector<Vec3> points_;
  PathType type_;
  std::vector<float> cumulative_;  // length at each subdivision point
  float length_ = 0;
};

namespace detail {

// Moves a transform along a path from where it stands when the tween starts.
class PathTween : public TweenCore {
 public:
  Transform* transform = nullptr;
  std::vector<Vec3> waypoints;
  PathOptions options;

 protected:
  double Startup() override;
  void Render(float eased, int loopIndex) override;

 private:
  std::unique_ptr<PathCurve> curve_;
};

}  // namespace detail
}  // namespace eng
