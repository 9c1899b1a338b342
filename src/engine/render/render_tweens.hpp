// Tween shortcuts for materials, on top of the generic getter/setter tweens. Each has the
// material as target and dies with its renderer; Tweens::Kill on the material, on its renderer
// or on the renderer's object stops it, and so does a material swap.
//
//   ring.material().SetFloat(Renderer::kFill, 360);
//   RenderTweens::Float(ring.material(), Renderer::kFill, 0, time).SetEase(Ease::Linear);
//   RenderTweens::Emission(r.material(), {0.5f, 0.5f, 0.5f, 1}, 1).SetLoops(-1, LoopType::Yoyo);
#pragma once
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/tween.hpp"

namespace eng {

class Material;

struct RenderTweens {
  static TweenHandle Color(Material& material, eng::Color to, float duration);
  // The alpha of the material colour.
  static TweenHandle Fade(Material& material, float to, float duration);
  static TweenHandle Float(Material& material, std::string property, float to, float duration);
  static TweenHandle Color(Material& material, std::string property, eng::Color to, float duration);
  // The colour property "_EmissionColor".
  static TweenHandle Emission(Material& material, eng::Color to, float duration);
  static TweenHandle Offset(Material& material, Vec2 to, float duration);
  // The target every material tween carries (for SetTarget on a tween of one's own).
  static TweenTarget TargetOf(Material& material);
};

}  // namespace eng
