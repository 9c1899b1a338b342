#include "engine/platform/rewarded_video.hpp"

#include "engine/platform/local_rewarded_video.hpp"

namespace eng {
namespace {
std::unique_ptr<RewardedVideo>& Slot() {
  static std::unique_ptr<RewardedVideo> service;
  return service;
}
}  // namespace

RewardedVideo& RewardedVideo::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalRewardedVideo>();
  return *Slot();
}

void RewardedVideo::Install(std::unique_ptr<RewardedVideo> service) { Slot() = std::move(service); }

}  // namespace eng
