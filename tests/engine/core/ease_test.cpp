/*
 * Checks the easing curves by sampling EaseValue: exact end points, clamping outside 0 to 1, the
 * midpoint of the in-out curves, the size of any overshoot and the absence of backward steps.
 * Sample reduces a curve to its lowest and highest value, which the overshoot checks compare with
 * known extremes.
 */
#include "engine/core/ease.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace eng {
namespace {

// A hand-kept list: the end point checks cover an ease only if it stands here.
constexpr Ease kAll[] = {
    Ease::Linear,    Ease::InQuad,     Ease::OutQuad,      Ease::InOutQuad,  Ease::InCubic,   Ease::OutCubic,
    Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,     Ease::InOutQuart, Ease::InSine,    Ease::OutSine,
    Ease::InOutSine, Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo,  Ease::InCirc,    Ease::OutCirc,
    Ease::InOutCirc, Ease::InBack,     Ease::OutBack,      Ease::InOutBack,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,   Ease::InOutBounce,
};

struct Range {
  // The range starts inside out, so the first sample sets both ends.
  float lo = 1e9f, hi = -1e9f;
};
// NaN selects the curve's standard setting, since 0 is a real one: OutBack at 0 has no overshoot.
// The 1001 samples include both end points.
Range Sample(Ease e, float param = std::numeric_limits<float>::quiet_NaN()) {
  Range r;
  for (int i = 0; i <= 1000; ++i) {
    const float v = EaseValue(e, i / 1000.0f, param);
    r.lo = std::min(r.lo, v);
    r.hi = std::max(r.hi, v);
  }
  return r;
}

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndClampsOutside) {
  for (Ease e : kAll) {
    EXPECT_EQ(EaseValue(e, 0), 0.0f) << EaseName(e);
    EXPECT_EQ(EaseValue(e, 1), 1.0f) << EaseName(e);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << EaseName(e);
    EXPECT_EQ(EaseValue(e, 2), 1.0f) << EaseName(e);
    // Just inside the ends the curve must join the fixed values without a jump. A circular ease is
    // steep there, 1 - sqrt(1 - t * t) being about 0.9955 at t = 1 - 1e-5, so the tolerance cannot
    // be much tighter.
    EXPECT_NEAR(EaseValue(e, 1e-5f), 0.0f, 0.01f) << EaseName(e);
    EXPECT_NEAR(EaseValue(e, 1 - 1e-5f), 1.0f, 0.01f) << EaseName(e);
  }
}

TEST(EaseTest, InOutEasesPassTheMiddleAtOneHalf) {
  for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutSine, Ease::InOutExpo,
                 Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce})
    EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-4f) << EaseName(e);
}

TEST(EaseTest, OvershootOnlyWhereTheCurveHasIt) {
  struct Case {
    Ease ease;
    float lo, hi;  // expected extremes over [0, 1], within 0.01
  };
  const Case cases[] = {
      {Ease::OutBack, 0.0f, 1.0998f},   // the classic 10% overshoot
      {Ease::InBack, -0.0998f, 1.0f},
      {Ease::InOutBack, -0.0999f, 1.0999f},
      {Ease::OutBounce, 0.0f, 1.0f},
      {Ease::InBounce, 0.0f, 1.0f},
      {Ease::OutQuad, 0.0f, 1.0f},
      {Ease::InOutSine, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    Range r = Sample(c.ease);
    EXPECT_NEAR(r.lo, c.lo, 0.01f) << EaseName(c.ease);
    EXPECT_NEAR(r.hi, c.hi, 0.01f) << EaseName(c.ease);
  }
  EXPECT_GT(Sample(Ease::OutElastic).hi, 1.2f);
  EXPECT_LT(Sample(Ease::InElastic).lo, -0.2f);
  EXPECT_GT(Sample(Ease::OutBack, 4.0f).hi, Sample(Ease::OutBack).hi + 0.1f);  // larger overshoot setting
  EXPECT_NEAR(Sample(Ease::OutBack, 0.0f).hi, 1.0f, 1e-4f);                   // none at 0
}

TEST(EaseTest, MonotonicEasesNeverStepBack) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutCubic, Ease::OutQuart, Ease::InSine,
                 Ease::OutExpo, Ease::InOutCirc}) {
    float prev = 0;
    for (int i = 1; i <= 200; ++i) {
      const float v = EaseValue(e, i / 200.0f);
      // The small allowance absorbs float rounding on flat stretches.
      EXPECT_GE(v, prev - 1e-6f) << EaseName(e) << " at " << i;
      prev = v;
    }
  }
  // Rising alone would not tell In from Out; at one half the two give 0.25 and 0.75.
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
}

}  // namespace
}  // namespace eng
