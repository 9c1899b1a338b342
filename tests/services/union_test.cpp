#include "services/union.hpp"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/game_object.hpp"
#include "services/thinking_sdk.hpp"
#include "engine/platform/local_rewarded_video.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/platform/service_slot.hpp"
#include "services_fixture.hpp"

namespace GF::test {
namespace {

using Results = std::vector<RewardAdResult>;

// Records what the bridge tells its host: ready calls, toast keys and the playing flag.
class UnionTest : public ServicesTest {
 protected:
  void SetUp() override {
    // The base comes first: it clears the host, which would wipe the callbacks set here.
    ServicesTest::SetUp();
    Union::SetHost({[this] { ++readyCalls_; }, [this](const std::string& key) { toasts_.push_back(key); },
                    [this](bool playing) { playAds_.push_back(playing); }});
    auto* go = eng::GameObject::Create("ThinkingSDK");
    go->AddComponent<ThinkingSDK>();
    world_.Step(0.0);
    // Removes the login event sent at start, so each test sees only advert events.
    attribution_->Clear();
  }
  // Init has to come before SetAvailable, which informs only a handler that is already installed.
  Union& InitBridge(bool available) {
    Union& u = Union::Instance();
    u.Init();
    ads_->SetAvailable(available);
    return u;
  }
  // Keeps a reference to the list, so the list must outlive every event the service may still
  // fire.
  Union::RewardedVideoHandler Recorder(Results& into) {
    return [&into](RewardAdResult r) { into.push_back(r); };
  }

  int readyCalls_ = 0;
  std::vector<std::string> toasts_;
  std::vector<bool> playAds_;
};

TEST_F(UnionTest, InitReadiesTheAppRootThenStartsTheServiceWithTheRewardedUnit) {
  eng::LogCapture log;
  Union& u = Union::Instance();
  u.Init();
  EXPECT_EQ(readyCalls_, 1);
  EXPECT_EQ(ads_->initCount, 1);
  EXPECT_EQ(ads_->adUnits, (std::vector<std::string>{"rewardedvideo"}));
  // Starting the service is not enough to be ready; the status follows the availability event.
  EXPECT_EQ(u.Status(), Union::ADStatus::NotReady);
  ads_->SetAvailable(true);
  EXPECT_EQ(u.Status(), Union::ADStatus::Ready);
  EXPECT_TRUE(log.Contains("SDKLog>>>>广告状态:Ready"));
}

// What one caller sees, by the state of the service and the network.
TEST_F(UnionTest, AdvertResultsByCase) {
  struct Case {
    const char* name;
    bool network;
    bool available;
    std::function<void(ScriptedRewardedVideo&)> service;  // what the service reports after the show
    Results expected;
    std::vector<std::string> toasts;
    std::vector<bool> playAds;
    std::vector<std::string> analytics;
  } cases[] = {
      {"no network", false, true, nullptr, {RewardAdResult::NoNetwork}, {"93026"}, {}, {}},
      {"not ready", true, false, nullptr, {RewardAdResult::Loading}, {"93025"}, {}, {}},
      {"show, reward, close", true, true,
       [](ScriptedRewardedVideo& s) { s.Open(); s.Reward(); s.Close(); },
       {RewardAdResult::Show, RewardAdResult::Reward, RewardAdResult::Close}, {}, {true, false},
       {"ClickAds", "AdsReward"}},
      {"closed early", true, true, [](ScriptedRewardedVideo& s) { s.Open(); s.Close(); },
       {RewardAdResult::Show, RewardAdResult::Close}, {}, {true, false}, {"ClickAds"}},
      {"reward after close", true, true, [](ScriptedRewardedVideo& s) { s.Open(); s.Close(); s.Reward(); },
       {RewardAdResult::Show, RewardAdResult::Close, RewardAdResult::Reward}, {}, {true, false},
       {"ClickAds", "AdsReward"}},
      {"reward without placement", true, true,
       [](ScriptedRewardedVideo& s) { s.Open(); s.Reward(std::nullopt); s.Close(); },
       {RewardAdResult::Show, RewardAdResult::Close}, {}, {true, false}, {"ClickAds"}},
      {"show failed", true, true, [](ScriptedRewardedVideo& s) { s.FailShow(509); }, {RewardAdResult::Fail},
       {"93027"}, {}, {"ads_fail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new bridge, but the scripted service stays the same, so its show count would
    // add up across rows.
    Union::Reset();
    toasts_.clear();
    playAds_.clear();
    attribution_->Clear();
    device_->SetNetworkReachable(c.network);
    Union& u = InitBridge(c.available);
    Results got;
    // The request alone sends no analytics. The failed row never opens and logs only ads_fail, so
    // ClickAds belongs to the opening of the video.
    u.ShowRewardVideoAd(AdsType::offlinereward, Recorder(got));
    // Rows without a script are answered by the bridge itself, before anything is shown.
    if (c.service) c.service(*ads_);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(toasts_, c.toasts);
    EXPECT_EQ(playAds_, c.playAds);
    EXPECT_EQ(Tokens(), c.analytics);
    // Holds for every row: however the request ended, sound is back and the bridge is free for the
    // next one.
    EXPECT_FALSE(eng::Audio::IsPaused());
    EXPECT_FALSE(u.VideoUnderWay());
  }
}

TEST_F(UnionTest, AudioIsPausedAndTheHudToldWhileAVideoPlays) {
  Union& u = InitBridge(true);
  Results got;
  u.ShowRewardVideoAd(AdsType::speedup, Recorder(got));
  EXPECT_EQ(ads_->showCount, 1);
  EXPECT_TRUE(got.empty());  // nothing until the service answers
  ads_->Open();
  EXPECT_TRUE(eng::Audio::IsPaused());
  EXPECT_EQ(playAds_, (std::vector<bool>{true}));
  EXPECT_EQ(u.Status(), Union::ADStatus::Playing);
  // Set directly, without the availability event, so the status after the close can be right only
  // if the bridge asks the service again.
  ads_->available = false;
  ads_->Close();
  EXPECT_FALSE(eng::Audio::IsPaused());
  EXPECT_EQ(playAds_, (std::vector<bool>{true, false}));
  EXPECT_EQ(u.Status(), Union::ADStatus::NotReady);  // as the service answers after the close
}

TEST_F(UnionTest, AnalyticsCarryThePlacementThatWasRequested) {
  Union& u = InitBridge(true);
  u.ShowRewardVideoAd(AdsType::offlinereward, nullptr);
  ads_->Open();
  // The scripted reward names the service's default placement, yet the event must carry the one
  // the game asked for. The null callback shows that a caller need not listen.
  ads_->Reward();
  ads_->Close();
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[0].parameters.front().second, "offlinereward");
  EXPECT_EQ(Events()[1].parameters.front().second, "offlinereward");
}

// A request while a video is under way is refused to its own caller; the video's reward still
// reaches the window that asked for it.
TEST_F(UnionTest, ASecondRequestDuringAVideoDoesNotStealItsCallback) {
  Union& u = InitBridge(true);
  Results first, second;
  u.ShowRewardVideoAd(AdsType::offlinereward, Recorder(first));
  ads_->Open();
  // Refused with Fail and a toast to the second caller only. It must not replace the stored
  // callback or placement, which the reward and close below still need.
  u.ShowRewardVideoAd(AdsType::lottery, Recorder(second));
  EXPECT_EQ(second, (Results{RewardAdResult::Fail}));
  EXPECT_EQ(toasts_, (std::vector<std::string>{"93027"}));
  ads_->Reward();
  ads_->Close();
  EXPECT_EQ(first, (Results{RewardAdResult::Show, RewardAdResult::Reward, RewardAdResult::Close}));
  EXPECT_EQ(second, (Results{RewardAdResult::Fail}));
  EXPECT_EQ(Events().back().parameters.front().second, "offlinereward");
  EXPECT_EQ(ads_->showCount, 1);
}

TEST_F(UnionTest, RequestsAnsweredAtOnceKeepTheRunningVideosCallback) {
  Union& u = InitBridge(true);
  Results first, offline, busyBeforeOpen;
  u.ShowRewardVideoAd(AdsType::getmoney, Recorder(first));
  // Asked again before the service even opened the first video.
  u.ShowRewardVideoAd(AdsType::speedup, Recorder(busyBeforeOpen));
  // With a video pending and the network off, the answer is NoNetwork and not Fail, so the network
  // is checked before the bridge looks at whether it is busy.
  device_->SetNetworkReachable(false);
  u.ShowRewardVideoAd(AdsType::lottery, Recorder(offline));
  ads_->Open();
  ads_->Reward();
  ads_->Close();
  EXPECT_EQ(busyBeforeOpen, (Results{RewardAdResult::Fail}));
  EXPECT_EQ(offline, (Results{RewardAdResult::NoNetwork}));
  // None of the refused requests disturbed the first one, although both came before its video
  // opened.
  EXPECT_EQ(first, (Results{RewardAdResult::Show, RewardAdResult::Reward, RewardAdResult::Close}));
  EXPECT_EQ(ads_->showCount, 1);
}

TEST_F(UnionTest, AFailedShowReportsTheErrorCodeAndAllowsTheNextRequest) {
  Union& u = InitBridge(true);
  Results got;
  u.ShowRewardVideoAd(AdsType::fixcar, Recorder(got));
  ads_->FailShow(520);
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().back().token, "ads_fail");
  EXPECT_EQ(Events().back().parameters.front().second, "520");
  // The service is still available, so a failed show must free the bridge at once; the second show
  // proves it.
  EXPECT_EQ(u.Status(), Union::ADStatus::Ready);
  Results next;
  u.ShowRewardVideoAd(AdsType::fixcar, Recorder(next));
  EXPECT_EQ(ads_->showCount, 2);
}

TEST_F(UnionTest, AVideoThatFailsAfterOpeningDoesNotLeaveTheGameMuted) {
  Union& u = InitBridge(true);
  u.ShowRewardVideoAd(AdsType::fixcar, nullptr);
  ads_->Open();
  // No close follows a failure, so this event has to undo what opening did: resume audio and tell
  // the HUD that the video is over.
  ads_->FailShow(510);
  EXPECT_FALSE(eng::Audio::IsPaused());
  EXPECT_EQ(playAds_, (std::vector<bool>{true, false}));
}

TEST_F(UnionTest, TheLocalStandInRewardsAndClosesOnTheMainQueue) {
  // The shipped stand-in, driven through the world's frames.
  Union::Reset();
  // The scripted service is no longer installed, so this test leaves ads_ alone and lets the
  // world's frames bring the events.
  eng::RewardedVideo::Install(std::make_unique<eng::LocalRewardedVideo>(eng::LocalRewardedVideo::Options{0.5, 2.0, true}));
  eng::AttachPlatformServices(world_);
  Union& u = Union::Instance();
  u.Init();
  world_.RunRealSeconds(1.0);
  ASSERT_EQ(u.Status(), Union::ADStatus::Ready);
  Results got;
  u.ShowRewardVideoAd(AdsType::dailyreward, Recorder(got));
  // Nobody fires events by hand here; opening, reward and close must all arrive, in that order,
  // within these three seconds.
  world_.RunRealSeconds(3.0);
  EXPECT_EQ(got, (Results{RewardAdResult::Show, RewardAdResult::Reward, RewardAdResult::Close}));
}

TEST_F(UnionTest, ResettingAllServiceSlotsDropsTheBridgeWithTheAdsService) {
  InitBridge(true);
  ASSERT_EQ(Union::Instance().Status(), Union::ADStatus::Ready);
  // The bridge has to go together with the service it was set up with; the next Instance() call
  // then makes a new one, which has not been initialised.
  eng::ResetAllServiceSlots();
  EXPECT_EQ(eng::RewardedVideo::IfPresent(), nullptr);
  EXPECT_EQ(Union::Instance().Status(), Union::ADStatus::NotReady) << "a new bridge";
}

// Run only as the child of the test below, in a process of its own: the bridge is made before the
// ads service (as in the game), a video is playing, and the program ends without Union::Reset().
TEST(UnionAtExit, ChildLeavesTheBridgeInitialised) {
  // In an ordinary run the variable is unset and this test is skipped, as it would leave a playing
  // video behind for the tests after it.
  if (!std::getenv("GAME_UNION_EXIT_CHILD")) GTEST_SKIP() << "runs as the child of ExitIsCleanWithoutReset";
  eng::Paths::SetContentDir(GAME_CONTENT_DIR);
  Union& u = Union::Instance();
  u.Init();
  // There is no world here, so the main queue is moved on by hand: three seconds for the service
  // to become ready, and later a zero-length pump to deliver the opening.
  eng::MainThreadQueue::Main().Pump(3.0);
  ASSERT_EQ(u.Status(), Union::ADStatus::Ready);
  u.ShowRewardVideoAd(AdsType::getmoney, nullptr);
  eng::MainThreadQueue::Main().Pump(0.0);
  ASSERT_EQ(u.Status(), Union::ADStatus::Playing);
}

// Statics are destroyed only when a process ends, so the test runs its own program again with a
// filter for the child test and judges how that process exits.
TEST(UnionAtExit, ExitIsCleanWithoutReset) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=UnionAtExit.ChildLeavesTheBridgeInitialised";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // Without this variable the child would skip its test and still exit with 0, and the check would
  // prove nothing.
  env.emplace_back("GAME_UNION_EXIT_CHILD=1");
  std::vector<char*> envp;
  // The pointers are collected only once the list is complete, because adding another string could
  // move the earlier ones. posix_spawn needs the array to end with a null pointer.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Checked before the exit code so that a crash during shutdown is reported with its signal
  // number.
  ASSERT_FALSE(WIFSIGNALED(status)) << "the child died of signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  // A failed check inside the child also gives a nonzero code, so this covers both its steps and
  // its exit.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(AdsTypeNames, PlacementsOneToTwentyOne) {
  EXPECT_EQ(AdsTypeName(AdsType::getmoney), "getmoney");
  EXPECT_EQ(AdsTypeName(AdsType::offlinereward), "offlinereward");
  EXPECT_EQ(AdsTypeName(AdsType::minigamedoublereward), "minigamedoublereward");
  EXPECT_EQ(AdsTypeName(AdsType::skiplevel), "skiplevel");
  // Pins the numbering of the placements; the line below shows that a value without a name is
  // written as its number.
  EXPECT_EQ(static_cast<int>(AdsType::skiplevel), 21);
  EXPECT_EQ(AdsTypeName(static_cast<AdsType>(0)), "0");
}

}  // namespace
}  // namespace GF::test
