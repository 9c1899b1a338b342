/*
 * Checks the analytics bridge from the call on the component down to the token and parameters that
 * reach the attribution service, which the fixture replaces with a recorder. Most tests make the
 * component, step the world once so that its login events go out, and then look at the last event
 * or the list of tokens. Others drive real time and app pauses to test the play-time countdown,
 * whose total is kept in stored settings. The tests at the end cover number formatting, event
 * names, flushing to a file and the debug log.
 */
#include "services/thinking_sdk.hpp"

#include <gtest/gtest.h>

#include "data/store/stored_keys.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/local_attribution.hpp"
#include "services/analytics_event.hpp"
#include "services_fixture.hpp"

namespace GF::test {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

class ThinkingSDKTest : public ServicesTest {
 protected:
  // The zero-length step lets the component start without moving its countdown, so time measured
  // by a test begins at 0.
  ThinkingSDK& MakeBridge() {
    auto* go = eng::GameObject::Create("ThinkingSDK");
    auto* sdk = go->AddComponent<ThinkingSDK>();
    world_.Step(0.0);  // Start: login events
    return *sdk;
  }
  // Needs at least one recorded event, because back() on an empty list is undefined.
  eng::AnalyticsEvent Last() const { return Events().back(); }
};

TEST_F(ThinkingSDKTest, PayEventCarriesItsSixParametersInOrder) {
  ThinkingSDK& sdk = MakeBridge();
  // Spending 500 of 1,200 money.
  sdk.SendPayEvent("money", "0", true, 1200, -500, 700);
  EXPECT_EQ(Last().token, "Pay");
  // Params is a list of pairs, not a map, so the comparison also fixes the order of the
  // parameters.
  EXPECT_EQ(Last().parameters, (Params{{"product_type", "money"},
                                      {"product_id", "0"},
                                      {"isCost", "True"},
                                      {"product_cnt_before", "1200"},
                                      {"product_cnt", "-500"},
                                      {"product_cnt_after", "700"}}));
  // The same call with a gain: the cost flag turns to False and fractions keep their decimals.
  sdk.SendPayEvent("diamond", "1", false, 10, 2.5f, 12.5f);
  EXPECT_EQ(Last().parameters[2].second, "False");
  EXPECT_EQ(Last().parameters[4].second, "2.5");
}

TEST_F(ThinkingSDKTest, EverySendOperationNamesItsTokenAndValue) {
  ThinkingSDK& sdk = MakeBridge();
  struct Case {
    std::function<void()> send;
    std::string token;
    Params params;
  } cases[] = {
      {[&] { sdk.SendEvent(EventID::exit_in5s); }, "exit_in5s", {}},
      {[&] { sdk.SendEvent(EventID::ads_fail, 509); }, "ads_fail", {{"Value", "509"}}},
      {[&] { sdk.SendEvent(EventID::taskCmpPlayer, 2003); }, "taskCmpPlayer", {{"Value", "2003"}}},
      {[&] { sdk.SendEvent("taskCmpTime1002", 7); }, "taskCmpTime1002", {{"Value", "7"}}},
      {[&] { sdk.SendFunnelEvent(2); }, "Funnel", {{"Value", "2"}}},
      {[&] { sdk.SendAdsShowEvent("offlinereward"); }, "ShowAds", {{"Value", "offlinereward"}}},
      {[&] { sdk.SendAdsClickEvent("speedup"); }, "ClickAds", {{"Value", "speedup"}}},
      {[&] { sdk.SendAdsRewardEvent("lottery"); }, "AdsReward", {{"Value", "lottery"}}},
      {[&] { sdk.SendOpenIdEvent(); }, "OpenId", {}},
  };
  // Each call must leave its own event last in the list, so one bridge can serve the whole table.
  for (const Case& c : cases) {
    c.send();
    EXPECT_EQ(Last().token, c.token);
    EXPECT_EQ(Last().parameters, c.params) << c.token;
  }
}

TEST_F(ThinkingSDKTest, TheEventCallLogsTokenAndParameters) {
  eng::LogCapture log;
  EventParams params{{"Value", "3"}, {"Extra", "x"}};
  SendAnalyticsEvent("Funnel", &params);
  SendAnalyticsEvent("Login");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[0].find("SDKLog>>>>发送事件:Funnel\nValue:3\nExtra:x"), std::string::npos);
  // ends_with proves that nothing follows the token when no parameters are passed; the line above
  // may carry a prefix, so it is searched.
  EXPECT_TRUE(log.Lines()[1].ends_with("SDKLog>>>>发送事件:Login")) << log.Lines()[1];
}

TEST_F(ThinkingSDKTest, LoginAtStartAddsOpenIdOnlyAfterTheTutorial) {
  MakeBridge();
  EXPECT_EQ(Tokens(), (std::vector<std::string>{"Login"}));
  // Drops the first bridge's login so that the second list holds only what the next bridge sends.
  attribution_->Clear();
  eng::StoredSettings::SetInt(StoredKeys::Guide, 1);
  MakeBridge();
  EXPECT_EQ(Tokens(), (std::vector<std::string>{"Login", "OpenId"}));
}

TEST_F(ThinkingSDKTest, GameTimeComesEvery180SecondsOfRealTimeEvenWhenPaused) {
  MakeBridge();
  attribution_->Clear();
  world_.clock().timeScale = 0;  // the game's pause does not hold the real-time countdown
  // In half-second frames this ends one frame short of 180; the following second takes the total
  // to 180.5.
  world_.RunRealSeconds(179.5, 0.5);
  EXPECT_TRUE(Events().empty());
  world_.RunRealSeconds(1.0, 0.5);
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Last().token, "GameTime");
  EXPECT_EQ(Last().parameters, (Params{{"Value", "180"}}));
  world_.RunRealSeconds(180.0, 0.5);
  ASSERT_EQ(Events().size(), 2u);
  // The value is the running total, not the length of the last interval: 180, then 360.
  EXPECT_EQ(Last().parameters, (Params{{"Value", "360"}}));
}

TEST_F(ThinkingSDKTest, TheCountdownStandsStillInTheBackground) {
  MakeBridge();
  attribution_->Clear();
  world_.RunRealSeconds(100.0, 0.5);
  AppPause::Notify(true);
  // These 200 seconds would be enough to end the countdown, but none of them count. Only 100 +
  // 79.5 = 179.5 have run by the later check, and one more second brings the event.
  world_.RunRealSeconds(200.0, 0.5);
  EXPECT_TRUE(Events().empty());
  AppPause::Notify(false);
  world_.RunRealSeconds(79.5, 0.5);
  EXPECT_TRUE(Events().empty());
  world_.RunRealSeconds(1.0, 0.5);
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Last().token, "GameTime");
}

TEST_F(ThinkingSDKTest, PlayTimeIsStoredOnPauseAndContinuesNextRun) {
  // Stands for an earlier run that had already played two full countdowns.
  eng::StoredSettings::SetFloat(StoredKeys::PlayTime, 360);
  ThinkingSDK& sdk = MakeBridge();
  EXPECT_FLOAT_EQ(sdk.m_PlayTime, 360);
  world_.RunRealSeconds(100.0, 0.5);
  AppPause::Notify(true);  // paused before the countdown ended: nothing new
  EXPECT_FLOAT_EQ(eng::StoredSettings::GetFloat(StoredKeys::PlayTime), 360);
  AppPause::Notify(false);
  // 100 + 80.5 passes 180, so the total becomes 360 + 180 = 540. Play time grows by whole
  // countdowns, which is why the pause after 100 seconds still stored 360.
  world_.RunRealSeconds(80.5, 0.5);
  EXPECT_EQ(Last().parameters, (Params{{"Value", "540"}}));
  AppPause::Notify(true);
  EXPECT_FLOAT_EQ(eng::StoredSettings::GetFloat(StoredKeys::PlayTime), 540);
}

TEST_F(ThinkingSDKTest, InstanceExistsFromTheFirstFrameUntilDestroyed) {
  auto* go = eng::GameObject::Create("ThinkingSDK");
  go->AddComponent<ThinkingSDK>();
  // Adding the component is not enough; the instance is set during the first step, so code that
  // runs earlier must expect null.
  EXPECT_EQ(ThinkingSDK::Instance(), nullptr);
  world_.Step(0.0);
  EXPECT_NE(ThinkingSDK::Instance(), nullptr);
  eng::GameObject::Destroy(go);
  // The check comes after a step, which gives the destruction a frame to take effect.
  world_.Step(0.0);
  EXPECT_EQ(ThinkingSDK::Instance(), nullptr);
}

TEST(AnalyticsParamText, NumbersAreCultureFreeAndShort) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{180, "180"}, {0.5f, "0.5"}, {-500, "-500"}, {10000000, "10000000"}, {0, "0"}, {-0.0f, "0"}, {0.1f, "0.1"}};
  for (const Case& c : cases) EXPECT_EQ(ParamText(c.value), c.text) << c.value;
  EXPECT_EQ(ParamText(true), "True");
  EXPECT_EQ(ParamText(false), "False");
  EXPECT_EQ(ParamText(-42), "-42");
}

TEST(EventIdNames, MemberNamesAreTheEventNames) {
  EXPECT_EQ(EventIdName(EventID::exit_in1s), "exit_in1s");
  EXPECT_EQ(EventIdName(EventID::ads_fail), "ads_fail");
  EXPECT_EQ(EventIdName(EventID::examtask), "examtask");
  // Pins the numbering: a member inserted earlier in the list would shift this one.
  EXPECT_EQ(static_cast<int>(EventID::examtask), 26);
}

TEST_F(ThinkingSDKTest, GoingToTheBackgroundWritesTheFramesEventsAtOnce) {
  const auto file = eng::Paths::WritableDir() / "events.jsonl";
  // Replaces the recorder in the slot, so this test reads the file instead of Events(). No bridge
  // component is made either, so the flush cannot depend on one.
  eng::Attribution::Install(std::make_unique<eng::LocalAttribution>(file));
  SendAnalyticsEvent("Login");
  EXPECT_TRUE(eng::LocalAttribution::ReadLog(file).empty()) << "waits for the end of the frame";
  AppPause::Notify(true);  // the app may never come back
  EXPECT_EQ(eng::LocalAttribution::ReadLog(file).size(), 1u);
}

TEST_F(ThinkingSDKTest, TheDebugTextOfAnEventIsLeftOutWhenTheGameLogIsOff) {
  eng::LogCapture log;
  // A global switch, put back before the first check so that a failing check cannot leave the log
  // off for later tests.
  MyDebug::canShowLog = false;
  Params params{{"Value", "1"}};
  SendAnalyticsEvent("Funnel", &params);
  MyDebug::canShowLog = true;
  EXPECT_FALSE(log.Contains("Funnel"));
  // Only the log text is dropped; the event itself still goes out with its parameters.
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Last().parameters, params);
  SendAnalyticsEvent("Funnel", &params);
  EXPECT_TRUE(log.Contains("Funnel\nValue:1"));
}

}  // namespace
}  // namespace GF::test
