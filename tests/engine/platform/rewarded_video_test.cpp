/*
 * Drives LocalRewardedVideo through its life: Init, a wait until a video is available, Show, and
 * the events that follow. The service hands its events to a MainThreadQueue, so nothing arrives
 * until the test pumps, and the fixture turns each event into a short text in one list to compare
 * their order. Scripts choose how the next shows end; without one a show ends with a reward.
 */
#include "engine/platform/local_rewarded_video.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace eng {
namespace {

using Outcome = LocalRewardedVideo::Outcome;

// The stand-in on a queue of its own; the test pumps frames of 0.1 s and reads the events.
class RewardedVideoTest : public testing::Test {
 protected:
  RewardedVideoTest() : ads(Options(), queue) {
    RewardedVideoEvents events;
    events.opened = [this] { seen.push_back("opened"); };
    events.closed = [this] { seen.push_back("closed"); };
    events.availabilityChanged = [this](bool a) { seen.push_back(a ? "available" : "unavailable"); };
    // A reward can come without a placement name; it is written as "none" so that it shows in the
    // list.
    events.rewarded = [this](const std::optional<std::string>& p) { seen.push_back("rewarded:" + p.value_or("none")); };
    events.showFailed = [this](int code) { seen.push_back("failed:" + std::to_string(code)); };
    ads.SetEvents(std::move(events));
  }
  static LocalRewardedVideo::Options Options() {
    LocalRewardedVideo::Options o;
    o.availableAfterSeconds = 1.0;
    o.playSeconds = 3.0;
    return o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) queue.Pump(0.1);
  }
  // Brings the service to the point where Show can succeed. Eleven frames are 1.1 s, just past the
  // 1.0 s wait, and the "available" event is cleared so that tests see only what they cause.
  void InitAndWait() {
    ads.Init("000000000", {"rewardedvideo"});
    Frames(11);
    ASSERT_TRUE(ads.IsAvailable());
    seen.clear();
  }

  // Declared before ads, which uses it: members are built in this order and destroyed in reverse,
  // so the queue outlives the service.
  MainThreadQueue queue;
  LocalRewardedVideo ads;
  std::vector<std::string> seen;
};

TEST_F(RewardedVideoTest, BecomesAvailableAMomentAfterInit) {
  ads.Init("000000000", {"rewardedvideo"});
  // 0.9 s is still too early and 1.1 s is enough. Both keep a frame away from the 1.0 s limit, so
  // rounding doesn't matter.
  Frames(9);
  EXPECT_FALSE(ads.IsAvailable());
  EXPECT_TRUE(seen.empty());
  Frames(2);
  EXPECT_TRUE(ads.IsAvailable());
  EXPECT_EQ(seen, (std::vector<std::string>{"available"}));
}

TEST_F(RewardedVideoTest, NoFillNeverBecomesAvailable) {
  ads.SetFill(false);
  ads.Init("000000000", {"rewardedvideo"});
  Frames(100);
  EXPECT_FALSE(ads.IsAvailable());
  EXPECT_TRUE(seen.empty());
  // Show is answered even when there is nothing to play, so a caller that waits for an event isn't
  // left hanging.
  ads.Show();
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"failed:" + std::to_string(RewardedVideoError::kNoAdsToShow)}));
}

TEST_F(RewardedVideoTest, InitWithoutKeyOrUnitGivesNoVideo) {
  // The first pair lacks the key and the second names a different unit; each must be refused with
  // one log line.
  for (auto [key, unit] : {std::pair{"", "rewardedvideo"}, std::pair{"000000000", "banner"}}) {
    MainThreadQueue q;
    LocalRewardedVideo other(Options(), q);
    LogCapture log;
    other.Init(key, {unit});
    EXPECT_FALSE(other.Initialised());
    EXPECT_EQ(log.Lines().size(), 1u);
    // 3 s is three times the normal wait, so a service that had started after all would show
    // itself.
    for (int i = 0; i < 30; ++i) q.Pump(0.1);
    EXPECT_FALSE(other.IsAvailable());
  }
}

TEST_F(RewardedVideoTest, TheKeyIsNeverLogged) {
  LogCapture log;
  ads.Init("abcdef123", {"rewardedvideo"});
  for (const auto& line : log.Lines()) EXPECT_EQ(line.find("abcdef123"), std::string::npos);
}

// Every scripted result: the events in the order a real service sends them, all after Show
// returned and only in later frames.
struct ShowCase {
  const char* name;
  LocalRewardedVideo::Script script;
  // The full list of expected texts, in order, as the fixture writes them.
  std::vector<std::string> events;
};

class RewardedVideoShow : public RewardedVideoTest, public testing::WithParamInterface<ShowCase> {};

TEST_P(RewardedVideoShow, DeliversTheEventsInOrderInLaterFrames) {
  InitAndWait();
  ads.ScriptNextShow(GetParam().script);
  ads.Show("offlinereward");
  EXPECT_TRUE(seen.empty()) << "nothing is called back inside Show";
  Frames(1);
  ASSERT_FALSE(seen.empty());
  // 4 s covers the 3 s video, so the closing events are in as well.
  Frames(40);
  EXPECT_EQ(seen, GetParam().events);
  EXPECT_FALSE(ads.Playing());
  EXPECT_TRUE(ads.IsAvailable()) << "the next video is ready again";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RewardedVideoShow,
    testing::Values(
        ShowCase{"Rewarded", {Outcome::Rewarded}, {"opened", "rewarded:offlinereward", "closed"}},
        ShowCase{"ClosedEarly", {Outcome::ClosedWithoutReward}, {"opened", "closed"}},
        ShowCase{"RewardAfterClose", {Outcome::RewardedAfterClose}, {"opened", "closed", "rewarded:offlinereward"}},
        ShowCase{"NoPlacement", {Outcome::RewardedWithoutPlacement}, {"opened", "rewarded:none", "closed"}},
        ShowCase{"Failed", {Outcome::ShowFailed, 1022}, {"failed:1022"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedVideoTest, TheVideoPlaysForTheConfiguredTime) {
  InitAndWait();
  ads.Show();
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"opened"}));
  Frames(28);  // 2.9 s after the show
  EXPECT_EQ(seen.size(), 1u);
  Frames(1);
  // The reward and the close arrive in the same frame, reward first. A show without a placement
  // reports the default name.
  EXPECT_EQ(seen, (std::vector<std::string>{"opened", "rewarded:DefaultRewardedVideo", "closed"}));
}

TEST_F(RewardedVideoTest, AShowWhileAVideoPlaysFails) {
  InitAndWait();
  ads.Show();
  Frames(1);
  ads.Show();
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"opened", "failed:" + std::to_string(RewardedVideoError::kShowInProgress)}));
  // The refused second call isn't counted, and the video already playing isn't disturbed.
  EXPECT_EQ(ads.ShowCount(), 1);
}

TEST_F(RewardedVideoTest, ScriptsAreUsedInOrderThenShowsReward) {
  InitAndWait();
  ads.ScriptNextShow({Outcome::ClosedWithoutReward});
  ads.ScriptNextShow({Outcome::ShowFailed, 7});
  // Three shows for two scripts: the first two use them up in order, and the third falls back to a
  // reward.
  for (int i = 0; i < 3; ++i) {
    ads.Show("p");
    Frames(40);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"opened", "closed", "failed:7", "opened", "rewarded:p", "closed"}));
}

TEST_F(RewardedVideoTest, FillCanBeSwitchedOffAndOn) {
  InitAndWait();
  // After the first wait a change of fill takes effect by the next frame; the 1.0 s delay isn't
  // served again.
  ads.SetFill(false);
  Frames(1);
  EXPECT_FALSE(ads.IsAvailable());
  ads.SetFill(true);
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"unavailable", "available"}));
}

TEST_F(RewardedVideoTest, ShowBeforeInitFails) {
  ads.Show();
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"failed:" + std::to_string(RewardedVideoError::kNotInitialised)}));
}

// Events still in the queue when their service is destroyed must not run, as they would call back
// for an object that is gone.
TEST(RewardedVideoLifetime, EventsOfAReplacedServiceAreDropped) {
  MainThreadQueue q;
  int opened = 0;
  {
    LocalRewardedVideo ads(LocalRewardedVideo::Options{0, 1, true}, q);
    RewardedVideoEvents events;
    events.opened = [&] { ++opened; };
    ads.SetEvents(events);
    ads.Init("000000000", {"rewardedvideo"});
    // The delay is 0 s, so a pump of 0 s makes the video available.
    q.Pump(0);
    // The opening is still to come when the scope ends and destroys the service; the queue lives
    // on.
    ads.Show();
  }
  q.Pump(0);
  // 2 s is more than the 1 s video, so later events would have come due too.
  q.Pump(2);
  EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace eng
