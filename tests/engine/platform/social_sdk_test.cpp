/*
 * Checks that Init on the local SDK takes effect only once the main thread queue is pumped, and
 * that activations are counted from then on, not before.
 */
#include "engine/platform/local_social_sdk.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace eng {
namespace {

TEST(LocalSocialSdk, InitialisationCompletesInALaterFrame) {
  MainThreadQueue q;
  LocalSocialSdk sdk(q);
  bool done = false;
  sdk.Init([&] {
    done = true;
    // The count of 1 below comes from this call, so activation must already be accepted inside the
    // callback.
    sdk.ActivateApp();
  });
  EXPECT_FALSE(sdk.IsInitialized());
  EXPECT_FALSE(done);
  q.Pump(0.02);
  EXPECT_TRUE(done);
  EXPECT_TRUE(sdk.IsInitialized());
  EXPECT_EQ(sdk.ActivationCount(), 1);
  sdk.ActivateApp();
  EXPECT_EQ(sdk.ActivationCount(), 2);
}

TEST(LocalSocialSdk, ActivationBeforeInitialisationIsIgnored) {
  MainThreadQueue q;
  LocalSocialSdk sdk(q);
  LogCapture log;
  sdk.ActivateApp();
  EXPECT_EQ(sdk.ActivationCount(), 0);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace eng
