// Marks a trail behind a moving object (a car's skid, a ball's streak): while emitting it keeps
// the world positions its object passed through in the last `time` seconds of game time, which
// the front end draws as a strip of its width and colour.
#pragma once
#include <deque>

#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

struct TrailPoint {
  Vec3 position;
  double time = 0;  // game time it was passed
};

class TrailMarker : public Renderer {
 public:
  static constexpr float kMinVertexDistance = 0.1f;  // a new point once the object moved this far

  RenderKind Kind() const override { return RenderKind::Trail; }
  // The renderer's fields plus "time", "width", "color" and "emitting".
  void ReadFields(const Json& j);

  float time = 0.5f;  // how long a point stays, seconds
  float width = 0.2f;
  Color color = Color::White();
  bool emitting = true;

  // Oldest first.
  const std::deque<TrailPoint>& Points() const { return points_; }
  void Clear() { points_.clear(); }
  bool Visible() const { return points_.size() >= 2 && IsActiveAndEnabled(); }

 protected:
  // A trail does not jump: one that was switched off starts afresh where it is.
  void OnRendererEnable() override { Clear(); }
  void LateUpdate() override;

 private:
  std::deque<TrailPoint> points_;
};

}  // namespace eng
