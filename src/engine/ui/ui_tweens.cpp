/*
 * Builds tweens that animate widget properties, by handing the generic tween a pair of lambdas
 * that read and write one property, plus an end value and a duration. The lambdas capture a raw
 * pointer to the widget, and that same pointer is set as the tween's target, which ties the tween
 * to the widget's life. Colours and alphas are written straight to fields, while rectangles and
 * fill amounts go through their setters.
 */
#include "engine/ui/ui_tweens.hpp"

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace eng {

TweenHandle UiTweens::Fade(CanvasGroup& g, float to, float duration) {
  CanvasGroup* p = &g;
  // Values outside 0..1 are clamped on each write, so a step to 1.2 stores 1.
  return Tweens::To<float>([p] { return p->alpha; }, [p](float a) { p->alpha = Clamp01(a); }, to, duration)
      .SetTarget(p);
}

TweenHandle UiTweens::Fade(Graphic& g, float to, float duration) {
  Graphic* p = &g;
  // Only alpha is written, and unclamped; a Color tween on the same graphic writes alpha too, so
  // the two would overwrite each other.
  return Tweens::To<float>([p] { return p->color.a; }, [p](float a) { p->color.a = a; }, to, duration).SetTarget(p);
}

TweenHandle UiTweens::Color(Graphic& g, eng::Color to, float duration) {
  Graphic* p = &g;
  return Tweens::To<eng::Color>([p] { return p->color; }, [p](eng::Color c) { p->color = c; }, to, duration)
      .SetTarget(p);
}

TweenHandle UiTweens::FillAmount(Image& image, float to, float duration) {
  Image* p = &image;
  return Tweens::To<float>([p] { return p->FillAmount(); }, [p](float f) { p->SetFillAmount(f); }, to, duration)
      .SetTarget(p);
}

TweenHandle UiTweens::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
  RectTransform* p = &rect;
  return Tweens::To<Vec2>([p] { return p->AnchoredPosition(); }, [p](Vec2 v) { p->SetAnchoredPosition(v); }, to,
                          duration)
      .SetTarget(p);
}

TweenHandle UiTweens::AnchorPosX(RectTransform& rect, float to, float duration) {
  RectTransform* p = &rect;
  return Tweens::To<float>([p] { return p->AnchoredPosition().x; },
                           [p](float x) { p->SetAnchoredPosition({x, p->AnchoredPosition().y}); }, to, duration)
      .SetTarget(p);
}

TweenHandle UiTweens::AnchorPosY(RectTransform& rect, float to, float duration) {
  RectTransform* p = &rect;
  return Tweens::To<float>([p] { return p->AnchoredPosition().y; },
                           [p](float y) { p->SetAnchoredPosition({p->AnchoredPosition().x, y}); }, to, duration)
      .SetTarget(p);
}

TweenHandle UiTweens::SizeDelta(RectTransform& rect, Vec2 to, float duration) {
  RectTransform* p = &rect;
  return Tweens::To<Vec2>([p] { return p->SizeDelta(); }, [p](Vec2 v) { p->SetSizeDelta(v); }, to, duration)
      .SetTarget(p);
}

TweenHandle UiTweens::Type(Text& text, std::string to, float duration) {
  Text* p = &text;
  return Tweens::Text([p](const std::string& s) { p->text = s; }, std::move(to), duration).SetTarget(p);
}

}  // namespace eng
