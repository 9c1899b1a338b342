// Tween shortcuts for widgets, on top of the generic getter/setter tweens. Each tween has its
// widget as target (Tweens::Kill(&widget) stops it) and dies with it.
#pragma once
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/tween.hpp"

namespace eng {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

struct UiTweens {
  static TweenHandle Fade(CanvasGroup& group, float to, float duration);
  static TweenHandle Fade(Graphic& graphic, float to, float duration);
  static TweenHandle Color(Graphic& graphic, eng::Color to, float duration);
  static TweenHandle FillAmount(Image& image, float to, float duration);
  static TweenHandle AnchorPos(RectTransform& rect, Vec2 to, float duration);
  static TweenHandle AnchorPosX(RectTransform& rect, float to, float duration);
  static TweenHandle AnchorPosY(RectTransform& rect, float to, float duration);
  static TweenHandle SizeDelta(RectTransform& rect, Vec2 to, float duration);
  // Types the text in (rich-text tags whole); with SetSpeedBased, characters per second.
  static TweenHandle Type(Text& text, std::string to, float duration);
};

}  // namespace eng
