// What a rewarded-video request reports to its caller.
#pragma once
#include <string>

namespace GF {

enum class RewardAdResult {
  Show = 0,       // the video opened
  Loading = 1,    // no video available yet
  Close = 2,      // the video was closed
  Reward = 3,     // the viewer earned the reward
  Fail = 4,       // a video is busy or failed to show
  NoNetwork = 5,  // no network
};

inline const char* RewardAdResultName(RewardAdResult r) {
  switch (r) {
    case RewardAdResult::Show: return "Show";
    case RewardAdResult::Loading: return "Loading";
    case RewardAdResult::Close: return "Close";
    case RewardAdResult::Reward: return "Reward";
    case RewardAdResult::Fail: return "Fail";
    case RewardAdResult::NoNetwork: return "NoNetwork";
  }
  return "?";
}

}  // namespace GF
