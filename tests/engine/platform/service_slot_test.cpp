/*
 * Installs a test implementation into five process-wide service slots, calls ResetAllServiceSlots,
 * and checks that none of them is still in place. The slots are reached through static Install and
 * Current calls, so what is set here outlives the test unless it is reset. The answer is read from
 * the dynamic type of the object behind Current, which is why the installed types differ from the
 * shipped ones.
 */
#include "engine/platform/service_slot.hpp"

#include <gtest/gtest.h>

#include "engine/platform/attribution.hpp"
#include "engine/platform/crash_reporter.hpp"
#include "engine/testing/fake_device.hpp"
#include "engine/platform/local_crash_reporter.hpp"
#include "engine/platform/local_device.hpp"
#include "engine/platform/local_rewarded_video.hpp"
#include "engine/platform/local_social_sdk.hpp"
#include "engine/platform/rewarded_video.hpp"
#include "engine/platform/social_sdk.hpp"
#include "engine/testing/recording_attribution.hpp"

namespace eng {
namespace {

// Stand-ins a test would install, told apart from the shipped ones by their type.
struct TestCrashReporter : LocalCrashReporter {};
struct TestRewardedVideo : LocalRewardedVideo {};
struct TestSocialSdk : LocalSocialSdk {};

template <typename Installed, typename Service>
bool Holds(Service& current) {
  return dynamic_cast<Installed*>(&current) != nullptr;
}

TEST(ServiceSlots, ResetAllPutsEveryServiceBackToItsStandIn) {
  Attribution::Install(std::make_unique<RecordingAttribution>());
  CrashReporter::Install(std::make_unique<TestCrashReporter>());
  RewardedVideo::Install(std::make_unique<TestRewardedVideo>());
  SocialSdk::Install(std::make_unique<TestSocialSdk>());
  Device::Install(std::make_unique<FakeDevice>());
  ASSERT_TRUE(Holds<RecordingAttribution>(Attribution::Current()));
  ASSERT_TRUE(Holds<TestCrashReporter>(CrashReporter::Current()));
  ASSERT_TRUE(Holds<TestRewardedVideo>(RewardedVideo::Current()));
  ASSERT_TRUE(Holds<TestSocialSdk>(SocialSdk::Current()));
  ASSERT_TRUE(Holds<FakeDevice>(Device::Current()));

  ResetAllServiceSlots();
  // Has to come before the Current calls below: Current fills an empty slot, so asked later
  // IfPresent would no longer give null.
  EXPECT_EQ(RewardedVideo::IfPresent(), nullptr) << "emptied, and asking does not make one";
  EXPECT_FALSE(Holds<RecordingAttribution>(Attribution::Current()));
  EXPECT_FALSE(Holds<TestCrashReporter>(CrashReporter::Current()));
  EXPECT_FALSE(Holds<TestRewardedVideo>(RewardedVideo::Current()));
  EXPECT_FALSE(Holds<TestSocialSdk>(SocialSdk::Current()));
  EXPECT_TRUE(Holds<LocalDevice>(Device::Current()));
  EXPECT_NE(RewardedVideo::IfPresent(), nullptr);
  // Drops the services that the Current calls above created, so the slots are empty again for
  // later tests.
  ResetAllServiceSlots();
}

}  // namespace
}  // namespace eng
