// An axis-aligned rectangle: position of its lower-left corner and its size.
#pragma once
#include <algorithm>

#include "engine/core/math.hpp"

namespace eng {

// Default equality compares the four floats exactly, so rectangles that differ only by rounding
// are unequal.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;

  static UiRect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 Size() const { return {width, height}; }
  // All four edges count as inside, so a point on the shared edge of two touching rectangles is in
  // both.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  UiRect Intersect(const UiRect& o) const {
    Vec2 lo{std::max(x, o.x), std::max(y, o.y)};
    Vec2 hi{std::min(x + width, o.x + o.width), std::min(y + height, o.y + o.height)};
    // Without overlap the corners cross: spans 0..10 and 20..30 give lo 20 and hi 10, and raising
    // hi to 20 yields width 0 rather than -10.
    if (hi.x < lo.x) hi.x = lo.x;
    if (hi.y < lo.y) hi.y = lo.y;
    return FromMinMax(lo, hi);
  }
  bool operator==(const UiRect&) const = default;
};

}  // namespace eng
