// Flat shapes in a widget's rectangle, built in its own 0..1 coordinates (u right, v up) and
// mapped through its four corners on the window, so rotated and scaled widgets draw alike:
// rounded panels, the filled parts of progress bars and radial timers, texture quads.
#pragma once
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/image.hpp"
#include "frontend/sdl.hpp"

namespace fe {

struct UV {
  float u = 0, v = 0;
};

// A rectangle on the window: corners in window pixels, bottom-left, top-left, top-right, bottom-right.
struct Quad {
  eng::Vec2 corner[4];
  eng::Vec2 At(UV p) const {
    return corner[0] + (corner[3] - corner[0]) * p.u + (corner[1] - corner[0]) * p.v;
  }
  float Width() const { return eng::Vec2::Distance(corner[0], corner[3]); }
  float Height() const { return eng::Vec2::Distance(corner[0], corner[1]); }
  bool AxisAligned() const;
};

using Polygon = std::vector<UV>;  // convex or star-shaped around its first point

// The whole rectangle; with corners rounded by a radius in pixels.
Polygon RectPolygon();
Polygon RoundedRectPolygon(float widthPx, float heightPx, float radiusPx);
// The part a filled image shows, for the horizontal and vertical fills a clip of the shape
// (so a rounded panel stays rounded); radial fills cut the rectangle as a fan from their centre.
Polygon FillPolygon(const Polygon& shape, eng::FillMethod method, int origin, bool clockwise, float amount);
// Keeps the part of a convex polygon where axis (0 u, 1 v) is at least (keepAbove) or at most limit.
Polygon ClipAxis(const Polygon& poly, int axis, float limit, bool keepAbove);

// Triangles for SDL_RenderGeometry, collected per draw.
class GeometryBuffer {
 public:
  // A polygon of the quad, textured through a UV window of the texture (s0,t0)-(s1,t1) over u,v 0..1.
  void Add(const Polygon& poly, const Quad& quad, SDL_Color colour, float s0 = 0, float t0 = 0, float s1 = 1,
           float t1 = 1);
  void Draw(SDL_Renderer* renderer, SDL_Texture* texture);
  bool Empty() const { return indices_.empty(); }

 private:
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

SDL_Color ToSdlColor(eng::Color c, float alpha);

}  // namespace fe
