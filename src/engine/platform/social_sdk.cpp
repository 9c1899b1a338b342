/*
 * Forwards to a ServiceSlot that pairs the SocialSdk interface with LocalSocialSdk, so callers
 * depend on the interface alone.
 */
#include "engine/platform/social_sdk.hpp"

#include "engine/platform/local_social_sdk.hpp"
#include "engine/platform/service_slot.hpp"

namespace eng {
namespace {
using Slot = ServiceSlot<SocialSdk, LocalSocialSdk>;
}  // namespace

SocialSdk& SocialSdk::Current() { return Slot::Current(); }

void SocialSdk::Install(std::unique_ptr<SocialSdk> sdk) { Slot::Install(std::move(sdk)); }

}  // namespace eng
