// The shipped launcher scene: it builds from the package, starts the game to the map with the
// loading window, and the ads bridge reaches the toast, the hub and the audio through it.
#include <gtest/gtest.h>

#include "data/text/localization.hpp"
#include "engine/platform/audio.hpp"
#include "engine/platform/audio_listener.hpp"
#include "engine/ui/camera.hpp"
#include "engine/platform/audio_source.hpp"
#include "framework/media/audio_manager.hpp"
#include "engine/ui/text.hpp"
#include "framework/startup/game_entry_launcher.hpp"
#include "framework/startup_fixture.hpp"
#include "framework/windows/ui_manager.hpp"
#include "framework/windows/ui_toast.hpp"
#include "game/register_components.hpp"
#include "services/thinking_sdk.hpp"

namespace GF::test {
namespace {

// Loads the launcher scene into the start-up fixture's world before each test, then steps that
// world until the wanted state is reached and checks what the game's shared instances show. The
// listener is in place before a test body steps the world, so hub messages sent during start-up
// are counted too. Advert tests first run to the map and let real seconds pass, and collect each
// answer in order.
class LauncherTest : public StartupTest {
 protected:
  void SetUp() override {
    RegisterAllComponentTypes();  // first, so the start-up fixture's map-scene stand-ins stay out
    StartupTest::SetUp();
    // A failed load ends SetUp at the assertion and GoogleTest then skips the test body, so the
    // tests use the scene without checking the result again.
    LauncherLoadResult r = LoadLauncher(*world_, DefaultLauncherFile());
    ASSERT_TRUE(r.ok) << r.error;
    procedures_ = GameEntry::Procedure();
    listener_ = eng::GameObject::Create("Listener")->AddComponent<NotificationCounter>();
    listener_->names = {"InitOver", "MSG_PlayAds"};
    listener_->CreateMediator();
  }
};

TEST_F(LauncherTest, TheShippedLauncherStartsTheGameWithTheLoadingWindow) {
  ASSERT_NE(procedures_, nullptr);
  // Stops at the splash step because the loading window has to be seen open here; by the end of
  // this test it has closed itself.
  ASSERT_TRUE(RunUntil([this] { return In<ProcedureSplash>(); }));
  ASSERT_NE(UIManager::Instance, nullptr);
  EXPECT_TRUE(UIManager::Instance->IsOpen(EUITYPE::UILoading));
  ASSERT_TRUE(RunToGameMain());
  // Compares the whole list, so a second scene left loaded fails as well as a missing map.
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Map1"}));
  EXPECT_EQ(listener_->Count("InitOver"), 1u);
  EXPECT_NE(Client::Instance, nullptr);
  EXPECT_NE(ThinkingSDK::Instance(), nullptr);
  // The bar finishes fast after "InitOver" and the window closes itself.
  ASSERT_TRUE(RunUntil([] { return !UIManager::Instance->IsOpen(EUITYPE::UILoading); }, 900));
}

TEST_F(LauncherTest, TheWindowCameraStopsListeningOnceTheAppIsReady) {
  ASSERT_NE(UIManager::Instance, nullptr);
  auto* listener = UIManager::Instance->UICamera()->gameObject().GetComponent<eng::AudioListener>();
  ASSERT_NE(listener, nullptr);
  // Checked on first, so that the later "off" proves a change and not just the starting value.
  EXPECT_TRUE(listener->Enabled());
  ASSERT_TRUE(RunUntil([] { return Client::IsReady; }));
  EXPECT_FALSE(listener->Enabled());
}

TEST_F(LauncherTest, MusicAndSoundsAreTheFirstTwoPlayersOfTheAudioManagerAndLoopsComeAfter) {
  AudioManager* audio = AudioManager::Instance;
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->gameObject().Name(), "AudioManager");
  // The looping sound has to get a player of its own: were it played on the shared sound source,
  // the count below would be two and not three.
  audio->PlaySound(AudioManager::kClickClip, true);
  auto players = audio->gameObject().GetComponentsInChildren<eng::AudioSource>(true);
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0], audio->bgmSource());
  EXPECT_EQ(players[1], audio->soundSource());
  EXPECT_TRUE(players[2]->Loop());
}

TEST_F(LauncherTest, AnAdvertAnsweredAtOnceShowsItsToast) {
  ASSERT_TRUE(RunToGameMain());
  world_->RunRealSeconds(3.0);  // the stand-in has a video by now
  // The network goes only after the wait for a video, so the answer tests the network check and
  // not a lack of videos.
  device_->SetNetworkReachable(false);
  std::vector<RewardAdResult> got;
  Union::Instance().ShowRewardVideoAd(AdsType::getmoney, [&](RewardAdResult r) { got.push_back(r); });
  // No frame is stepped between the request and this check, so the callback must have run inside
  // the call itself.
  EXPECT_EQ(got, (std::vector<RewardAdResult>{RewardAdResult::NoNetwork}));
  ASSERT_NE(UIToast::Instance, nullptr);
  EXPECT_TRUE(UIToast::Instance->isShow());
  EXPECT_EQ(UIToast::Instance->txtToast()->text, Localization::GetValue("93026"));
}

TEST_F(LauncherTest, AVideoPausesTheAudioAndTellsTheHub) {
  ASSERT_TRUE(RunToGameMain());
  world_->RunRealSeconds(3.0);
  ASSERT_EQ(Union::Instance().Status(), Union::ADStatus::Ready);
  std::vector<RewardAdResult> got;
  Union::Instance().ShowRewardVideoAd(AdsType::dailyreward, [&](RewardAdResult r) { got.push_back(r); });
  world_->Step(kFrame);
  world_->Step(kFrame);
  // Two frames are enough for the start and too few for the end: a reward already given here would
  // fail the comparison.
  EXPECT_EQ(got, (std::vector<RewardAdResult>{RewardAdResult::Show}));
  EXPECT_TRUE(eng::Audio::IsPaused());
  EXPECT_EQ(listener_->Count("MSG_PlayAds"), 1u);
  world_->RunRealSeconds(6.0);
  // The order counts too: the reward must arrive before the close.
  EXPECT_EQ(got, (std::vector<RewardAdResult>{RewardAdResult::Show, RewardAdResult::Reward, RewardAdResult::Close}));
  EXPECT_FALSE(eng::Audio::IsPaused());
  // One message came with the start of the video, so the second must have come by its end.
  EXPECT_EQ(listener_->Count("MSG_PlayAds"), 2u);
}

}  // namespace
}  // namespace GF::test
