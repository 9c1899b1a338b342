/*
 * Builds the outlines of rectangles, rounded panels and partly filled images, and turns them into
 * triangles for SDL. Shapes are polygons in a unit square with v pointing up; FillPolygon cuts
 * them there, and only GeometryBuffer::Add places them on screen through a Quad. Add reads each
 * polygon as a fan around its first point, so whatever produces one must keep to that.
 */
#include "frontend/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fe {
namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

UV Dir(float degrees) { return {std::cos(degrees * kDegrees), std::sin(degrees * kDegrees)}; }

// Where a ray from c (inside or on the unit square) leaves the square.
UV Exit(UV c, UV d) {
  // Gives how far the ray travels before it meets side 0 or 1 on one axis; a parallel ray gets a
  // huge value, so the other axis decides. From (0.5, 0.5) at 45 degrees both give 0.707, which
  // lands on the corner (1, 1).
  auto along = [](float from, float dir) {
    if (dir > 1e-6f) return (1 - from) / dir;
    if (dir < -1e-6f) return -from / dir;
    return 1e9f;
  };
  const float t = std::min(along(c.u, d.u), along(c.v, d.v));
  return {std::clamp(c.u + d.u * t, 0.0f, 1.0f), std::clamp(c.v + d.v * t, 0.0f, 1.0f)};
}

// A fan from the centre covering the sweep of the square, exact at the corners it passes.
Polygon Sector(UV centre, float startDeg, float sweepDeg, bool clockwise) {
  const float dir = clockwise ? -1.0f : 1.0f;
  // Angles are measured from the start in the turning direction. A quarter clockwise from the top
  // finds corner (1, 1) at 45, between 0 and 90, so the fan runs through (0.5, 1), (1, 1) and (1,
  // 0.5). Without that corner the edge would cut straight across.
  std::vector<float> steps{0, sweepDeg};
  for (UV corner : {UV{0, 0}, UV{1, 0}, UV{1, 1}, UV{0, 1}}) {
    const float du = corner.u - centre.u, dv = corner.v - centre.v;
    // A corner that is the centre itself, as in Radial90, has no direction.
    if (std::abs(du) < 1e-6f && std::abs(dv) < 1e-6f) continue;
    float s = dir * (std::atan2(dv, du) / kDegrees - startDeg);
    s = std::fmod(s, 360.0f);
    if (s < 0) s += 360.0f;
    // A corner at the very start or end is left out, as the sweep's own end points already cover
    // it.
    if (s > 1e-4f && s < sweepDeg - 1e-4f) steps.push_back(s);
  }
  std::sort(steps.begin(), steps.end());
  Polygon fan{centre};
  for (float s : steps) fan.push_back(Exit(centre, Dir(startDeg + dir * s)));
  return fan;
}

}  // namespace

bool Quad::AxisAligned() const {
  // Corners 0 to 3 are bottom left, top left, top right and bottom right, with screen y pointing
  // down. The last two tests turn away mirrored and upside-down quads.
  return std::abs(corner[0].x - corner[1].x) < 0.01f && std::abs(corner[3].x - corner[2].x) < 0.01f &&
         std::abs(corner[0].y - corner[3].y) < 0.01f && std::abs(corner[1].y - corner[2].y) < 0.01f &&
         corner[3].x >= corner[0].x && corner[0].y >= corner[1].y;
}

Polygon RectPolygon() { return {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; }

Polygon RoundedRectPolygon(float widthPx, float heightPx, float radiusPx) {
  radiusPx = std::min({radiusPx, widthPx * 0.5f, heightPx * 0.5f});
  if (radiusPx < 0.75f || widthPx <= 0 || heightPx <= 0) return RectPolygon();
  // The square is stretched to the panel, so a round corner needs two radii: 20 pixels on 100 x 40
  // are 0.2 across and 0.5 up.
  const float ru = radiusPx / widthPx, rv = radiusPx / heightPx;
  const int segments = radiusPx < 4 ? 2 : radiusPx < 10 ? 4 : 6;
  Polygon p;
  p.push_back({0.5f, 0.5f});  // the fan's centre keeps every triangle inside the panel
  // Bottom right, top right, top left, bottom left: the order matches the arcs, which start at
  // -90, 0, 90 and 180 degrees.
  const UV centres[4] = {{1 - ru, rv}, {1 - ru, 1 - rv}, {ru, 1 - rv}, {ru, rv}};
  for (int c = 0; c < 4; ++c) {
    const float from = -90.0f + 90.0f * c;
    for (int i = 0; i <= segments; ++i) {
      UV d = Dir(from + 90.0f * i / segments);
      p.push_back({centres[c].u + d.u * ru, centres[c].v + d.v * rv});
    }
  }
  // Repeats the first outline point; without it the fan would lack its last triangle.
  p.push_back(p[1]);
  return p;
}

Polygon ClipAxis(const Polygon& poly, int axis, float limit, bool keepAbove) {
  auto value = [axis](UV p) { return axis == 0 ? p.u : p.v; };
  auto inside = [&](UV p) { return keepAbove ? value(p) >= limit : value(p) <= limit; };
  Polygon out;
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    UV a = poly[i], b = poly[(i + 1) % n];
    const bool ina = inside(a), inb = inside(b);
    if (ina) out.push_back(a);
    // Only an edge with one end on each side gets here, so the two values differ and the division
    // is never by zero. With limit 0.25, the edge from (0, 0) to (1, 0) is cut at (0.25, 0).
    if (ina != inb) {
      const float t = (limit - value(a)) / (value(b) - value(a));
      out.push_back({a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t});
    }
  }
  return out;
}

Polygon FillPolygon(const Polygon& shape, eng::FillMethod method, int origin, bool clockwise, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return {};
  if (amount >= 1) return shape;
  // A clipped fan is no longer a fan around its first point: clip the outline without the centre.
  Polygon outline(shape.size() > 4 ? shape.begin() + 1 : shape.begin(), shape.size() > 4 ? shape.end() - 1 : shape.end());
  // The outline above drops the first and last points of shapes with more than 4 points, since a
  // rounded panel has its centre first and its closing point last. The plain rectangle has
  // neither.
  switch (method) {
    case eng::FillMethod::Horizontal:
      // Origin 1 fills from the far side: an amount of 0.3 keeps u from 0.7 to 1.
      return origin == 1 ? ClipAxis(outline, 0, 1 - amount, true) : ClipAxis(outline, 0, amount, false);
    case eng::FillMethod::Vertical:
      return origin == 1 ? ClipAxis(outline, 1, 1 - amount, true) : ClipAxis(outline, 1, amount, false);
    case eng::FillMethod::Radial90: {
      // Corners from the bottom left, clockwise; the sweep turns through the inside.
      static const UV corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float inside[4] = {45, -45, -135, 135};
      const int o = std::clamp(origin, 0, 3);
      // The inside angle points along the middle of the quarter. From the bottom left, clockwise
      // starts at 45 + 45 = 90, straight up, and turns down towards 0.
      return Sector(corners[o], inside[o] + (clockwise ? 45.0f : -45.0f), 90.0f * amount, clockwise);
    }
    case eng::FillMethod::Radial180: {
      static const UV edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const float inside[4] = {90, 0, -90, 180};
      const int o = std::clamp(origin, 0, 3);
      return Sector(edges[o], inside[o] + (clockwise ? 90.0f : -90.0f), 180.0f * amount, clockwise);
    }
    case eng::FillMethod::Radial360: {
      static const float towards[4] = {-90, 180, 90, 0};  // bottom, left, top, right
      return Sector({0.5f, 0.5f}, towards[std::clamp(origin, 0, 3)], 360.0f * amount, clockwise);
    }
  }
  return shape;
}

SDL_Color ToSdlColor(eng::Color c, float alpha) {
  // Clamped before the cast, or a value above 1 would wrap round in the byte; 0.5 becomes 128.
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(alpha)};
}

void GeometryBuffer::Add(const Polygon& poly, const Quad& quad, SDL_Color colour, float s0, float t0, float s1,
                         float t1) {
  if (poly.size() < 3) return;
  const int base = static_cast<int>(vertices_.size());
  for (UV p : poly) {
    eng::Vec2 at = quad.At(p);
    // Texture rows run downwards while v points up, so v = 0 takes t1 and v = 1 takes t0.
    vertices_.push_back({{at.x, at.y}, colour, {s0 + (s1 - s0) * p.u, t1 + (t0 - t1) * p.v}});
  }
  // A polygon of n points gives n - 2 triangles. The base offset lets many polygons share the
  // buffer.
  for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
  }
}

// One texture serves everything added since the last call, so the caller has to draw before
// switching to another.
void GeometryBuffer::Draw(SDL_Renderer* renderer, SDL_Texture* texture) {
  if (!indices_.empty())
    SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

}  // namespace fe
