/*
 * Turns progress into an eased value with one closed formula for each curve, picked by the enum.
 * EaseValue settles the ends and the default parameters first, then computes the curve directly or
 * through the bounce and elastic helpers. Nothing is stored between calls.
 */
#include "engine/core/ease.hpp"

#include <cmath>

namespace eng {
namespace {

constexpr float kPiF = 3.14159265358979323846f;

// Four parabolas that join at the value 1. The first rises from 0 to 1 at t = 1/2.75; the others
// are centred on their own low points of 0.75, 0.9375 and 0.984375. At t = 1.5/2.75 the second is
// at its lowest and gives 0.75.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Exponentially decaying sine; an amplitude below 1 is raised to 1 so the curve still meets its ends.
float ElasticShift(float& amplitude, float period) {
  // The amplitude is a reference so that the raised value also reaches the caller's formula;
  // callers must therefore take the shift before they use it.
  if (amplitude < 1) {
    amplitude = 1;
    return period / 4;
  }
  // The shift at which the sine equals 1/amplitude, which makes ElasticOut start at a * (-1/a) + 1
  // = 0. Amplitude 2 with period 0.3 gives 0.025.
  return period / (2 * kPiF) * std::asin(1 / amplitude);
}

float ElasticIn(float t, float a, float p) {
  const float s = ElasticShift(a, p);
  // Runs from -1 to 0, so the factor grows from 1/1024 to 1 and the curve ends at exactly 1.
  const float u = t - 1;
  return -(a * std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * kPiF) / p));
}

float ElasticOut(float t, float a, float p) {
  const float s = ElasticShift(a, p);
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPiF) / p) + 1;
}

float ElasticInOut(float t, float a, float p) {
  const float s = ElasticShift(a, p);
  const float u = 2 * t - 1;
  const float wave = a * std::sin((u - s) * (2 * kPiF) / p);
  // The halves meet at 0.5: at u = 0 the wave is -1, so the first form gives 0.5 and the second
  // -0.5 + 1.
  return u < 0 ? -0.5f * std::pow(2.0f, 10 * u) * wave : 0.5f * std::pow(2.0f, -10 * u) * wave + 1;
}

}  // namespace

float EaseValue(Ease ease, float t, float param1, float param2) {
  // The ends are returned exactly because some formulas miss them: InExpo would give 2^-10, about
  // 0.001, at t = 0.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // NaN stands for a parameter not given, which leaves 0 usable: InBack with overshoot 0 is plain
  // t cubed.
  const bool defaulted = std::isnan(param1);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InSine: return 1 - std::cos(t * kPiF / 2);
    case Ease::OutSine: return std::sin(t * kPiF / 2);
    case Ease::InOutSine: return -(std::cos(kPiF * t) - 1) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InBack: {
      const float s = defaulted ? kDefaultBackOvershoot : param1;
      return (s + 1) * t * t * t - s * t * t;
    }
    case Ease::OutBack: {
      const float s = defaulted ? kDefaultBackOvershoot : param1;
      const float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      const float s = (defaulted ? kDefaultBackOvershoot : param1) * 1.525f;
      if (t < 0.5f) return (4 * t * t * ((s + 1) * 2 * t - s)) / 2;
      // Both halves give 0.5 in the middle whatever s is: the s terms cancel, leaving 1/2 before
      // it and (-1 + 2)/2 after it.
      const float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    // A period of 0 or less takes the default, which also keeps the helpers from dividing by zero.
    case Ease::InElastic: return ElasticIn(t, defaulted ? 1 : param1, param2 > 0 ? param2 : 0.3f);
    case Ease::OutElastic: return ElasticOut(t, defaulted ? 1 : param1, param2 > 0 ? param2 : 0.3f);
    case Ease::InOutElastic: return ElasticInOut(t, defaulted ? 1 : param1, param2 > 0 ? param2 : 0.45f);
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    // Each half is a full bounce at half size. At t = 0.25 OutBounce(0.5) is 0.765625, so the
    // result is about 0.117.
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached by a value outside the enum's list, which is eased linearly.
  return t;
}

const char* EaseName(Ease ease) {
  // Indexed by enum value, so the names must stay in the order of Ease.
  static const char* const names[] = {
      "Linear",    "InQuad",     "OutQuad",      "InOutQuad", "InCubic",   "OutCubic",     "InOutCubic",
      "InQuart",   "OutQuart",   "InOutQuart",   "InSine",    "OutSine",   "InOutSine",    "InExpo",
      "OutExpo",   "InOutExpo",  "InCirc",       "OutCirc",   "InOutCirc", "InBack",       "OutBack",
      "InOutBack", "InElastic",  "OutElastic",   "InOutElastic", "InBounce", "OutBounce", "InOutBounce"};
  // The unsigned cast turns a negative value into a large one, so a single comparison guards both
  // ends.
  const auto i = static_cast<unsigned>(ease);
  return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

}  // namespace eng
