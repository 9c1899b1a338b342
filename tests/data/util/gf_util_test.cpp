// The utilities: real-time delayed calls, package reads, vibration, the game log and the
// device identifier.
#include <gtest/gtest.h>

#include "data/data_test_env.hpp"
#include "data/records/task_data.hpp"
#include "data/store/key_manager.hpp"
#include "data/store/serialization.hpp"
#include "data/util/gf_util.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/testing/ui_test_driver.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"

namespace {

using GF::GFUtil;

class GFUtilTest : public datatest::DataTest {
 protected:
  eng::World world_;
};

// The delay is measured in real seconds. A scale of 3 must not shorten it and a scale of 0, a
// paused game, must not hold it back.
TEST_F(GFUtilTest, DelayedCallRunsInRealTimeWhateverTheTimeScale) {
  for (float scale : {1.0f, 3.0f, 0.0f}) {
    eng::Time::SetTimeScale(scale);
    int calls = 0;
    GFUtil::Instance().Delay2Do(3.0f, [&] { ++calls; });
    // The checks stand 0.1 s to either side of the 3 s mark, at 2.9 s and 3.1 s, so rounding in
    // the summed steps cannot tip the result.
    world_.RunRealSeconds(2.9, 0.1);
    EXPECT_EQ(calls, 0) << "time scale " << scale;
    world_.RunRealSeconds(0.2, 0.1);
    EXPECT_EQ(calls, 1) << "time scale " << scale;
    world_.RunRealSeconds(5, 0.5);
    EXPECT_EQ(calls, 1) << "once only";
  }
}

TEST_F(GFUtilTest, KilledHandleNeverFiresAndZeroDelayWaitsForAFrame) {
  int killed = 0, zero = 0;
  eng::DelayHandle h = GFUtil::Instance().Delay2Do(1.0f, [&] { ++killed; });
  // A delay of 0 still goes through the queue. The caller can therefore finish its own work before
  // the callback runs.
  GFUtil::Instance().Delay2Do(0.0f, [&] { ++zero; });
  EXPECT_EQ(zero, 0) << "never inside Delay2Do";
  EXPECT_TRUE(h.IsActive());
  // The handle is killed before its second has passed, and the 2 s that follow would have been
  // enough for it to fire.
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  world_.RunRealSeconds(2, 0.1);
  EXPECT_EQ(killed, 0);
  EXPECT_EQ(zero, 1);

  int fired = 0;
  eng::DelayHandle done = GFUtil::Instance().Delay2Do(0.1f, [&] { ++fired; });
  world_.RunRealSeconds(0.5, 0.1);
  done.Kill();  // after it fired: no effect
  EXPECT_EQ(fired, 1);
}

TEST_F(GFUtilTest, DelayedCallOutlivesTheObjectThatMadeIt) {
  int calls = 0;
  eng::GameObject* go = world_.CreateObject("Window");
  // Delay2Do is given no object, so destroying the window cannot cancel the call. A callback may
  // only use things that are still alive when it runs, or the caller has to keep the handle and
  // kill it.
  GFUtil::Instance().Delay2Do(1.0f, [&] { ++calls; });
  eng::GameObject::Destroy(go);
  world_.RunRealSeconds(1.5, 0.1);
  EXPECT_EQ(calls, 1);
}

TEST_F(GFUtilTest, TouchOverAControlIsSeen) {
  eng::GameObject* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::RectTransform>();
  canvas->AddComponent<eng::Canvas>();
  eng::GameObject* panel = eng::GameObject::Create("Panel", &canvas->transform());
  auto* rt = panel->AddComponent<eng::RectTransform>();
  rt->SetSizeDelta({200, 200});
  rt->SetAnchoredPosition({0, 0});
  panel->AddComponent<eng::Image>();
  eng::UiTestDriver ui{world_};
  world_.Step(1.0 / 30);

  EXPECT_FALSE(GFUtil::Instance().IsTouchedUI());
  ui.TouchBegin(0, {375, 667});  // the middle of the screen, over the panel
  EXPECT_TRUE(GFUtil::Instance().IsTouchedUI());
  // The first touch has to end before the next begins, or it would still count as a touch over the
  // panel.
  ui.TouchEnd(0, {375, 667});
  ui.TouchBegin(0, {20, 20});
  EXPECT_FALSE(GFUtil::Instance().IsTouchedUI());
}

TEST_F(GFUtilTest, PackageReads) {
  const std::string full = (datatest::FixtureDir() / "GameData" / "Nope.json").string();
  // The path is only put together, without a look at the disk: this file does not exist, as the
  // reads below show.
  EXPECT_EQ(GFUtil::Instance().GetFilePathOfStreamingAssetsPath("GameData/Nope.json"), full);
  eng::LogCapture log;
  EXPECT_EQ(GFUtil::Instance().ReadTextFromStreamAssets("GameData/Nope.json"), "");
  EXPECT_FALSE(GFUtil::Instance().ReadFromStreamAssets<GF::Serialization<GF::TaskData>>("GameData/Nope.json"));
  // The text read and the typed read each log the full path once, which makes two lines.
  EXPECT_EQ(log.Count("error : " + full), 2u);
  EXPECT_FALSE(GFUtil::Instance().ReadTextFromStreamAssets("../fixtures/GameData/Daily.json").size())
      << "paths that leave the folder are refused";
  EXPECT_NE(GFUtil::Instance().ReadTextFromStreamAssets("GameData/Daily.json").find("RewardNumber"), std::string::npos);
}

TEST_F(GFUtilTest, VibrationFollowsTheStoredToggle) {
  EXPECT_TRUE(GFUtil::Instance().IsNetworkReachability());
  device_->SetNetworkReachable(false);
  EXPECT_FALSE(GFUtil::Instance().IsNetworkReachability());

  // The stored setting is looked up at each call. 10 passes because nothing is stored yet, 20 is
  // dropped at 0, and 30 passes again at 1 without any restart.
  GFUtil::Vibrate_Android(10);  // "Vibrate" absent: on
  eng::StoredSettings::SetInt("Vibrate", 0);
  GFUtil::Vibrate_Android(20);
  eng::StoredSettings::SetInt("Vibrate", 1);
  GFUtil::Vibrate_Android(30);
  EXPECT_EQ(device_->Vibrations(), (std::vector<int64_t>{10, 30}));
}

TEST_F(GFUtilTest, GameLogIsPrefixedAndSwitchable) {
  eng::LogCapture log;
  GF::MyDebug::Log("abc");
  GF::MyDebug::LogError("bad");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("SDKLog>>>>abc"));
  EXPECT_TRUE(log.Contains("SDKLog>>>>bad"));
  // The switch is static and covers both levels, so errors are silenced along with ordinary lines.
  GF::MyDebug::canShowLog = false;
  GF::MyDebug::Log("hidden");
  GF::MyDebug::LogError("hidden too");
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(GFUtilTest, KeyManagerGivesTheDeviceIdWithoutLoggingIt) {
  device_->SetDeviceId("device-1234");
  eng::LogCapture log;
  EXPECT_EQ(GF::KeyManager::LoadKey(), "device-1234");
  EXPECT_EQ(GF::KeyManager::GetIDFV(), "device-1234");
  // The identifier is returned to the caller but must not show up in the log, which may be passed
  // on with a report.
  EXPECT_FALSE(log.Contains("device-1234"));
}

}  // namespace
