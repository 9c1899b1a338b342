/*
 * Letterboxes a reference area into a window and converts points between the two origins. Both
 * conversions flip y about the viewport's bottom edge, y + height.
 */
#include "frontend/viewport.hpp"

#include <algorithm>
#include <cmath>

namespace fe {

Viewport Viewport::Fit(int windowWidth, int windowHeight, eng::Vec2 reference) {
  Viewport v;
  if (windowWidth <= 0 || windowHeight <= 0 || reference.x <= 0 || reference.y <= 0) return v;
  // The smaller ratio makes both sides fit: a 1000 x 1334 window with a 750 x 1334 reference gives
  // scale 1, width 750 and x = 125.
  const float scale = std::min(windowWidth / reference.x, windowHeight / reference.y);
  v.width = std::max(1, static_cast<int>(std::lround(reference.x * scale)));
  v.height = std::max(1, static_cast<int>(std::lround(reference.y * scale)));
  v.width = std::min(v.width, windowWidth);
  v.height = std::min(v.height, windowHeight);
  v.x = (windowWidth - v.width) / 2;
  v.y = (windowHeight - v.height) / 2;
  return v;
}

eng::Vec2 Viewport::WindowToScreen(eng::Vec2 window) const {
  return {window.x - static_cast<float>(x), static_cast<float>(y + height) - window.y};
}

eng::Vec2 Viewport::UiToWindow(eng::Vec2 ui, float scale) const {
  return {x + ui.x * scale, y + height - ui.y * scale};
}

}  // namespace fe
