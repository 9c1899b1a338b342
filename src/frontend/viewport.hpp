// Where the 750 x 1334 UI space sits in a window of any size: the largest rectangle of the UI's
// aspect that fits, centred, with bars on the other sides. Pixels here have their origin at the
// top left of the window, as the desktop gives them.
#pragma once
#include "engine/core/math.hpp"

namespace fe {

struct Viewport {
  int x = 0, y = 0;           // top-left corner in window pixels
  int width = 0, height = 0;  // pixels

  // The letterboxed viewport of a window for a reference size (the UI space).
  static Viewport Fit(int windowWidth, int windowHeight, eng::Vec2 reference);
  // Window pixels (top-left origin) to the engine's screen pixels (bottom-left of the viewport).
  eng::Vec2 WindowToScreen(eng::Vec2 window) const;
  // UI units (bottom-left origin) to window pixels (top-left origin), at a scale in pixels per unit.
  eng::Vec2 UiToWindow(eng::Vec2 ui, float scale) const;
};

}  // namespace fe
