// The screen in pixels and the one UI space every canvas shares. UI space is measured in
// reference pixels of a 750 x 1334 portrait layout: the screen is scaled to it by one factor
// (a blend of the width and height ratios), origin at the bottom left, y up. Input arrives
// in screen pixels; widgets live in UI space. Both are kept per world, so tests start clean.
#pragma once
#include "engine/core/math.hpp"
#include "engine/core/world.hpp"

namespace eng {

class ScreenMetrics : public WorldService {
 public:
  int width = 750;
  int height = 1334;
  Vec2 referenceResolution{750, 1334};
  float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height

  // Screen pixels per UI unit, worked out again only when one of the values above changed.
  float ScaleFactor() const;

 private:
  struct ScaleMemo {
    int width = -1;
    int height = -1;
    Vec2 reference{};
    float match = 0;
    float scale = 1;
  };
  mutable ScaleMemo memo_;
};

struct Screen {
  static int Width();
  static int Height();
  static float Aspect();
  // The window or device size; the headless default is the reference size.
  static void SetSize(int width, int height);
};

struct UiSpace {
  static Vec2 ReferenceResolution();
  static void SetReference(Vec2 resolution, float matchWidthOrHeight);
  // Screen pixels per UI unit.
  static float ScaleFactor();
  // The size of the screen in UI units.
  static Vec2 Size();
  static Vec2 ScreenToUi(Vec2 screenPixels);
  static Vec2 UiToScreen(Vec2 ui);
};

}  // namespace eng
