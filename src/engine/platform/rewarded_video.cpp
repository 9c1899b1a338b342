/*
 * Forwards the static accessors to one service slot: Current() fills an empty slot with a
 * LocalRewardedVideo, and Install takes ownership and drops the service held before.
 */
#include "engine/platform/rewarded_video.hpp"

#include "engine/platform/local_rewarded_video.hpp"
#include "engine/platform/service_slot.hpp"

namespace eng {
namespace {
using Slot = ServiceSlot<RewardedVideo, LocalRewardedVideo>;
}  // namespace

RewardedVideo& RewardedVideo::Current() { return Slot::Current(); }

RewardedVideo* RewardedVideo::IfPresent() { return Slot::IfPresent(); }

void RewardedVideo::Install(std::unique_ptr<RewardedVideo> service) { Slot::Install(std::move(service)); }

}  // namespace eng
