// Nine ways to align content in a rectangle (texts, and the children of a layout group).
#pragma once
#include <initializer_list>
#include <utility>

#include "engine/core/math.hpp"

namespace eng {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// x: 0 left, 0.5 centre, 1 right; y: 0 top, 0.5 middle, 1 bottom (measured downwards).
inline Vec2 AlignmentFactors(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

inline std::initializer_list<std::pair<const char*, TextAnchor>> TextAnchorNames() {
  static const std::initializer_list<std::pair<const char*, TextAnchor>> names = {
      {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
  return names;
}

}  // namespace eng
