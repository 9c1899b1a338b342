/*
 * Holds screen size and UI scale in one record per world, and converts between pixels and UI units
 * by a single factor. The setters correct their input, store it and then mark the UI trees dirty.
 * The factor is checked against its inputs at each read, so a write needs no step to invalidate
 * it.
 */
#include "engine/ui/screen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.hpp"

namespace eng {
namespace {
ScreenMetrics& Metrics() { return World::Current().Service<ScreenMetrics>(); }
// Every root canvas covers the screen: a new size or reference lays out every tree again.
void ScreenChanged() {
  if (auto* ui = World::Current().FindService<UiSystem>()) ui->MarkAllDirty();
}
}  // namespace

int Screen::Width() { return Metrics().width; }
int Screen::Height() { return Metrics().height; }
float Screen::Aspect() {
  const auto& m = Metrics();
  return m.height > 0 ? static_cast<float>(m.width) / static_cast<float>(m.height) : 1.0f;
}
void Screen::SetSize(int width, int height) {
  auto& m = Metrics();
  m.width = std::max(1, width);
  m.height = std::max(1, height);
  ScreenChanged();
}

Vec2 UiSpace::ReferenceResolution() { return Metrics().referenceResolution; }

void UiSpace::SetReference(Vec2 resolution, float matchWidthOrHeight) {
  auto& m = Metrics();
  // The resolution is a divisor later on, so one with a side of zero or less is ignored and the
  // old one stays; the match value is still taken.
  if (resolution.x > 0 && resolution.y > 0) m.referenceResolution = resolution;
  m.matchWidthOrHeight = Clamp01(matchWidthOrHeight);
  ScreenChanged();
}

float ScreenMetrics::ScaleFactor() const {
  ScaleMemo& c = memo_;
  if (c.width != width || c.height != height || !(c.reference == referenceResolution) ||
      c.match != matchWidthOrHeight) {
    // Blend in log space so that halving one ratio and doubling the other cancels out.
    const float lw = std::log2(static_cast<float>(width) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(height) / referenceResolution.y);
    // At 1500 x 1334 with the default reference and match 0.5 the logs are 1 and 0, which gives a
    // scale of about 1.41.
    c = {width, height, referenceResolution, matchWidthOrHeight, std::exp2(Lerp(lw, lh, matchWidthOrHeight))};
  }
  return c.scale;
}

float UiSpace::ScaleFactor() { return Metrics().ScaleFactor(); }

Vec2 UiSpace::Size() {
  const ScreenMetrics& m = Metrics();
  const float s = m.ScaleFactor();
  return {static_cast<float>(m.width) / s, static_cast<float>(m.height) / s};
}

Vec2 UiSpace::ScreenToUi(Vec2 p) { return p / ScaleFactor(); }
Vec2 UiSpace::UiToScreen(Vec2 p) { return p * ScaleFactor(); }

}  // namespace eng
