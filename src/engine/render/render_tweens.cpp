/*
 * Builds tweens that read and write a material through a pair of lambdas. Each lambda holds a raw
 * pointer to the material, so each tween is also given the target from TargetOf, which ties it to
 * the renderer that owns the material and to that renderer's object.
 */
#include "engine/render/render_tweens.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

// The material is a member of its renderer, so a pointer to it is good only while the renderer
// lives; the two extra links end the tween with either owner.
TweenTarget RenderTweens::TargetOf(Material& m) {
  TweenTarget target(&m);
  target.AlsoKilledBy(&m.Owner()).AlsoKilledBy(&m.Owner().gameObject());
  return target;
}

TweenHandle RenderTweens::Color(Material& m, eng::Color to, float duration) {
  Material* p = &m;
  return Tweens::To<eng::Color>([p] { return p->color(); }, [p](eng::Color c) { p->SetColor(c); }, to, duration)
      .SetTarget(TargetOf(m));
}

// Reads the colour afresh at each step and replaces only the alpha, so rgb changes made meanwhile
// survive.
TweenHandle RenderTweens::Fade(Material& m, float to, float duration) {
  Material* p = &m;
  return Tweens::To<float>([p] { return p->color().a; },
                           [p](float a) {
                             eng::Color c = p->color();
                             c.a = a;
                             p->SetColor(c);
                           },
                           to, duration)
      .SetTarget(TargetOf(m));
}

// The lambdas copy the property name because they outlive this call.
TweenHandle RenderTweens::Float(Material& m, std::string property, float to, float duration) {
  Material* p = &m;
  return Tweens::To<float>([p, property] { return p->GetFloat(property); },
                           [p, property](float v) { p->SetFloat(property, v); }, to, duration)
      .SetTarget(TargetOf(m));
}

TweenHandle RenderTweens::Color(Material& m, std::string property, eng::Color to, float duration) {
  Material* p = &m;
  return Tweens::To<eng::Color>([p, property] { return p->GetColor(property); },
                                [p, property](eng::Color c) { p->SetColor(property, c); }, to, duration)
      .SetTarget(TargetOf(m));
}

TweenHandle RenderTweens::Emission(Material& m, eng::Color to, float duration) {
  return Color(m, Renderer::kEmissionColor, to, duration);
}

TweenHandle RenderTweens::Offset(Material& m, Vec2 to, float duration) {
  Material* p = &m;
  return Tweens::To<Vec2>([p] { return p->MainTextureOffset(); }, [p](Vec2 v) { p->SetMainTextureOffset(v); }, to,
                          duration)
      .SetTarget(TargetOf(m));
}

}  // namespace eng
