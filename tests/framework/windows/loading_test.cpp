// The loading window of the package: the wipe of an unfinished tutorial's progress, the bar's
// timing at normal and fifteen-fold speed, and what happens when it is full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/attribution.hpp"
#include "engine/platform/audio_source.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/audio_manager.hpp"
#include "framework/startup/client.hpp"
#include "framework/window_fixture.hpp"
#include "framework/windows/ui_loading.hpp"
#include "services/thinking_sdk.hpp"
#include "engine/testing/recording_attribution.hpp"

namespace {

using GF::EUITYPE;
using GF::UILoading;

// Opens the package's real loading window and runs time in steps of 0.01 s to check its bar, its
// closing and its side effects. SetUp() replaces the test bundles with the shipped ones, records
// analytics and guide requests, and marks the app root ready. A test then calls Open(), Run() and
// InitOver() in the order it wants to examine. The bar takes 30 s normally and runs fifteen times
// faster once InitOver has arrived, so the times below follow from how much of it is left.
class LoadingTest : public fixture::WindowFixture {
 protected:
  void SetUp() override {
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
    // The base constructor has already pointed the manager at the test bundles; this has to come
    // after it, and before the window is opened.
    GF::AssetManager::Instance().InitWithRoot(std::string(GAME_CONTENT_DIR) + "/AssetBundle/Android/");
    auto recording = std::make_unique<eng::RecordingAttribution>();
    analytics = recording.get();
    eng::Attribution::Install(std::move(recording));
    // IsReady is static and some tests set it to false, so each test sets its own starting value.
    GF::Client::IsReady = true;
    UILoading::showGuide = [this](int type) { guides.push_back(type); };
    BuildLauncher();
  }
  void TearDown() override {
    // The hook is static and holds this fixture, so it must be cleared before the fixture is
    // destroyed.
    UILoading::showGuide = nullptr;
    eng::Attribution::Install(nullptr);  // the next user gets the default log again
  }

  UILoading* Open(GF::MVC::Params param = {}) {
    ui->OpenUI(EUITYPE::UILoading, std::move(param));
    return ui->GetUI<UILoading>(EUITYPE::UILoading);
  }
  void InitOver() { GF::MVC::Facade::getInstance().SendNotification(GF::MSGLiteral::InitOver); }
  void Run(double seconds) { world.RunRealSeconds(seconds, 0.01); }
  // The values of the "Funnel" events in the order they were sent. at(0) throws if such an event
  // has no parameter, which fails the test.
  std::vector<std::string> Funnel() const {
    std::vector<std::string> steps;
    for (const auto& e : analytics->Events())
      if (e.token == "Funnel") steps.push_back(e.parameters.at(0).second);
    return steps;
  }

  eng::RecordingAttribution* analytics = nullptr;
  std::vector<int> guides;
};

TEST_F(LoadingTest, EveryStoredSettingIsWipedWhileTheMainTutorialWasNeverFinished) {
  eng::StoredSettings::SetInt("Map1Money", 5000);
  // No "GUIDE" key is stored, so the wipe takes preferences such as "BGM" along with the progress.
  eng::StoredSettings::SetInt("BGM", 0);
  Open();
  EXPECT_FALSE(eng::StoredSettings::HasKey("Map1Money"));
  EXPECT_FALSE(eng::StoredSettings::HasKey("BGM"));
}

TEST_F(LoadingTest, NothingIsWipedOnceGuideExists) {
  eng::StoredSettings::SetInt("GUIDE", 1);
  eng::StoredSettings::SetInt("Map1Money", 5000);
  Open();
  EXPECT_EQ(eng::StoredSettings::GetInt("Map1Money"), 5000);
  EXPECT_TRUE(eng::StoredSettings::HasKey("GUIDE"));
}

TEST_F(LoadingTest, LoadingDoneAfterSixSecondsFinishesTheBarFifteenTimesFaster) {
  UILoading* loading = Open();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->UILevelType, GF::EUILEVELTYPE::Tip);
  EXPECT_FLOAT_EQ(loading->loadingTime, 30);
  Run(6.0);
  // 6 of 30 s gives 0.2; the tolerance covers a few steps of 0.01 s.
  EXPECT_NEAR(loading->imgProgress()->FillAmount(), 0.2, 0.005);
  EXPECT_EQ(loading->txtProgress()->text, UILoading::ProgressText(loading->imgProgress()->FillAmount()));
  InitOver();
  EXPECT_TRUE(loading->isOver);
  // What is left, 0.8 of 30 s, is 24 s, and at fifteen times the speed 1.6 s. The window is still
  // open after 1.55 s and gone after 1.65 s.
  Run(1.55);
  EXPECT_TRUE(ui->IsOpen(EUITYPE::UILoading));
  EXPECT_LT(loading->imgProgress()->FillAmount(), 1.0f);
  Run(0.1);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UILoading)) << "full 1.6 s after InitOver, then closed";
}

TEST_F(LoadingTest, SlowLoadingLeavesTheFullBarWaitingUntilInitOver) {
  // With the tutorial marked as done, the settings survive and no guide step is asked for at the
  // end.
  eng::StoredSettings::SetInt("GUIDE", 1);
  eng::GameObject* audio = world.CreateObject("AudioManager");
  // Both sources are added before the manager, so they are there when it starts.
  audio->AddComponent<eng::AudioSource>();
  audio->AddComponent<eng::AudioSource>();
  GF::AudioManager* music = audio->AddComponent<GF::AudioManager>();
  UILoading* loading = Open();
  Run(30.05);
  EXPECT_FLOAT_EQ(loading->imgProgress()->FillAmount(), 1);
  EXPECT_EQ(loading->txtProgress()->text, "100%");
  // Almost ten seconds past the full bar: being full does not close the window, InitOver does.
  Run(9.9);
  EXPECT_TRUE(ui->IsOpen(EUITYPE::UILoading));
  eng::LogCapture log;
  InitOver();
  // The bar is already full, so two steps are enough for the window to close.
  Run(0.02);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UILoading));
  ASSERT_NE(music->bgmSource()->Clip(), nullptr) << "the music starts when the window closes";
  // rfind with position 0 can match only at the start, so this tests for the prefix and accepts
  // any of the tracks.
  EXPECT_EQ(music->bgmSource()->Clip()->name.rfind("BGM", 0), 0u) << music->bgmSource()->Clip()->name;
  EXPECT_TRUE(music->bgmSource()->IsPlaying());
  EXPECT_FALSE(log.Contains("not found the clip")) << "the package ships the three tracks";
  EXPECT_TRUE(guides.empty()) << "the tutorial was finished before";
}

TEST_F(LoadingTest, WithoutGuideTheFirstTutorialStepIsAskedForWhenTheWindowCloses) {
  Open();
  InitOver();
  // InitOver came at the very start, so the whole bar takes 30 / 15 = 2 s; the rest is margin.
  Run(2.2);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UILoading));
  EXPECT_EQ(guides, std::vector<int>{1});
}

TEST_F(LoadingTest, TheBarWaitsForTheAppRoot) {
  GF::Client::IsReady = false;
  UILoading* loading = Open();
  Run(3);
  EXPECT_FLOAT_EQ(loading->imgProgress()->FillAmount(), 0);
  GF::Client::IsReady = true;
  Run(3.02);
  // Only the time since the app root became ready counts: 3.02 / 30 is about 0.1, not the 0.2 that
  // six seconds would give.
  EXPECT_NEAR(loading->imgProgress()->FillAmount(), 0.1, 0.005);
}

TEST_F(LoadingTest, InitOverBeforeTheBarStartsStillFillsItFifteenTimesFaster) {
  GF::Client::IsReady = false;
  UILoading* loading = Open();
  // The notification arrives before the bar has started and must be remembered until it does.
  InitOver();
  Run(1);
  EXPECT_FLOAT_EQ(loading->imgProgress()->FillAmount(), 0);
  GF::Client::IsReady = true;
  // 1.9 of 2 s puts the bar at about 0.95; the next 0.15 s takes it past the end.
  Run(1.9);
  EXPECT_TRUE(ui->IsOpen(EUITYPE::UILoading));
  EXPECT_GT(loading->imgProgress()->FillAmount(), 0.9f);
  Run(0.15);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UILoading)) << "the whole bar in 30 / 15 = 2 s";
}

TEST_F(LoadingTest, ABlockingLoadingWindowRunsNoBar) {
  // A single true parameter opens the window in its blocking form, which neither time nor InitOver
  // fills or closes.
  UILoading* loading = Open(GF::MVC::Params{true});
  EXPECT_TRUE(loading->isFCM);
  InitOver();
  Run(40);
  EXPECT_FLOAT_EQ(loading->imgProgress()->FillAmount(), 0);
  EXPECT_TRUE(ui->IsOpen(EUITYPE::UILoading));
}

TEST_F(LoadingTest, FunnelStepsAtTheFirstFrameAndOnLeaving) {
  world.CreateObject("ThinkingSDK")->AddComponent<GF::ThinkingSDK>();
  // Gives the analytics object a frame of its own before the window opens, so the steps counted
  // below come from the window.
  world.RunFrames(1);
  Open();
  EXPECT_TRUE(Funnel().empty()) << "not before the window's first frame";
  world.RunFrames(1);
  EXPECT_EQ(Funnel(), std::vector<std::string>{"1"});
  InitOver();
  Run(2.2);
  EXPECT_EQ(Funnel(), (std::vector<std::string>{"1", "2"}));
}

TEST(LoadingText, TheBarShowsWholePercentRoundedHalfAwayFromZero) {
  struct Case {
    float fill;
    const char* text;
  } cases[] = {{0, "0%"}, {0.374f, "37%"}, {0.2f, "20%"}, {0.375f, "38%"}, {1, "100%"}};
  // 0.375 is exactly 37.5 percent and gives "38%", while 0.374 stays at "37%".
  for (const Case& c : cases) EXPECT_EQ(UILoading::ProgressText(c.fill), c.text) << c.fill;
}

}  // namespace
