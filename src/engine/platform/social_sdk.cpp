#include "engine/platform/social_sdk.hpp"

#include "engine/platform/local_social_sdk.hpp"

namespace eng {
namespace {
std::unique_ptr<SocialSdk>& Slot() {
  static std::unique_ptr<SocialSdk> sdk;
  return sdk;
}
}  // namespace

SocialSdk& SocialSdk::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalSocialSdk>();
  return *Slot();
}

void SocialSdk::Install(std::unique_ptr<SocialSdk> sdk) { Slot() = std::move(sdk); }

}  // namespace eng
