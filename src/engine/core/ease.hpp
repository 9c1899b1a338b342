// The standard easing curves: progress t in [0, 1] to eased progress (0 at 0, 1 at 1; Back and
// Elastic overshoot in between).
#pragma once
#include <limits>

namespace eng {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

constexpr float kDefaultBackOvershoot = 1.70158f;

// param1: Back's overshoot (default 1.70158) or Elastic's amplitude (default 1); NaN for the
// default. param2: Elastic's period (0 for the default: 0.3, or 0.45 for InOut).
float EaseValue(Ease ease, float t, float param1 = std::numeric_limits<float>::quiet_NaN(), float param2 = 0);

const char* EaseName(Ease ease);

}  // namespace eng
