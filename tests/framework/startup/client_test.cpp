// The app root: offline time, login days, play and game time, and what a pause stores and sends.
#include "framework/startup/client.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "engine/platform/date_ticks.hpp"
#include "framework/startup_fixture.hpp"
#include "services/thinking_sdk.hpp"

namespace GF::test {
namespace {

// Much of the client's state is static and outlives a single object, so the tests set or reset
// those values themselves before relying on them.
class ClientTest : public StartupTest {
 protected:
  // Offline time and stored game time are read during creation, so a test has to prepare the
  // settings before this call. Repeated calls leave client_ at the newest one.
  Client& StartClient() {
    client_ = eng::GameObject::Create("Client")->AddComponent<Client>();
    return *client_;
  }
  // Writes the moment in device ticks. A negative number of seconds gives a moment in the future,
  // as after a clock was set back.
  void StorePauseSecondsAgo(double seconds) {
    StoredTime::Write(PlayerData::OfflineTime,
                      device_->NowTicks() - static_cast<int64_t>(seconds * eng::kTicksPerSecond));
  }
};

// The difference is clamped to 0 to 7200 and cut to whole seconds: 10800 becomes 7200, 600 stays,
// 0.5 becomes 0 and -3600 becomes 0. The case of 1e10 seconds exceeds a 32-bit int, so the clamp
// must come before the conversion to int.
TEST_F(ClientTest, OfflineTimeIsCappedAtTwoHoursAndNeverNegative) {
  struct Case {
    const char* name;
    double secondsAgo;
    int expected;
  } cases[] = {{"3 hours", 3 * 3600, 7200}, {"2 hours and a second", 7201, 7200}, {"10 minutes", 600, 600},
               {"half a second", 0.5, 0},   {"1 hour ahead", -3600, 0},      {"clock set back years", -1e9, 0},
               {"years ago", 1e10, 7200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // -1 lies outside the valid range, so a start that fails to write the value is noticed.
    Client::offlineTime = -1;
    StorePauseSecondsAgo(c.secondsAgo);
    StartClient();
    EXPECT_EQ(Client::offlineTime, c.expected);
  }
}

TEST_F(ClientTest, NoStoredPauseMeansNoOfflineTime) {
  // Text that is no number must count as no stored pause, not as tick 0, which would give the full
  // two hours.
  eng::StoredSettings::SetString(PlayerData::OfflineTime, "not ticks");
  StartClient();
  EXPECT_EQ(Client::offlineTime, 0);
}

TEST_F(ClientTest, ReadyComesHalfASecondAfterCreationAndCountsEachDayOnce) {
  StartClient();
  // The checks fall at 0.4 s and 0.6 s, on either side of the half second.
  world_->RunRealSeconds(0.4, kFrame);
  EXPECT_FALSE(Client::IsReady);
  world_->RunRealSeconds(0.2, kFrame);
  EXPECT_TRUE(Client::IsReady);
  EXPECT_EQ(Client::Day, 1);
  // Called while IsReady is still true, so it must return without counting.
  Client::Ready(0);  // once only
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::GameDay), 1);

  // A second start the same day counts nothing; the next day counts again.
  Client::IsReady = false;
  Client::Ready(0);
  EXPECT_EQ(Client::Day, 1);
  // A full day always lands on the next date, whatever the hour the device clock started at.
  device_->AdvanceSeconds(24 * 3600);
  Client::IsReady = false;
  Client::Ready(0);
  EXPECT_EQ(Client::Day, 2);
  // This counter is kept under a key per day, so it reads 1 for the new day.
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::DayKey(StoredKeys::Login)), 1);
}

// Each run of frames lasts one second of real time. Scale 1 takes game time from 100 to 101, scale
// 2 from 101 to 103, and scale 0 leaves it there; PlayTime moves alike from 0. The tolerances
// leave room for a fixed step of 0.02 s falling on either side of a frame.
TEST_F(ClientTest, GameTimeFollowsTheFixedStepsAndTheTimeScale) {
  eng::StoredSettings::SetFloat(StoredKeys::GameTime, 100);
  Client& client = StartClient();
  EXPECT_DOUBLE_EQ(Client::GameTime, 100);
  world_->RunFrames(30, 1.0 / 30);  // 1 s
  EXPECT_NEAR(Client::GameTime, 101, 0.03);
  EXPECT_NEAR(client.PlayTime, 1, 0.03);
  world_->clock().timeScale = 2;
  world_->RunFrames(30, 1.0 / 30);
  EXPECT_NEAR(Client::GameTime, 103, 0.05);
  EXPECT_NEAR(client.PlayTime, 3, 0.05);
  world_->clock().timeScale = 0;
  world_->RunFrames(30, 1.0 / 30);
  EXPECT_NEAR(Client::GameTime, 103, 0.05);
  EXPECT_NEAR(client.PlayTime, 3, 0.05);
}

// Near 600000 neighbouring floats are 0.0625 apart, so adding 0.02 to a float would round back to
// the same number and the time would stand still. The running value therefore has to be a double.
TEST_F(ClientTest, GameTimeKeepsGrowingExactlyPastSixHundredThousandSeconds) {
  eng::StoredSettings::SetFloat(StoredKeys::GameTime, 600000);
  StartClient();
  // The clock's own fixed time is the yardstick, because the frames need not hold exactly 10 s of
  // fixed steps.
  const double fixedStart = world_->clock().fixedTime;
  world_->RunFrames(300, 1.0 / 30);  // 10 s
  const double stepped = world_->clock().fixedTime - fixedStart;
  ASSERT_GT(stepped, 9.9);
  EXPECT_NEAR(Client::GameTime, 600000 + stepped, 1e-6) << "every 0.02 s step counts";

  // Stored as a float, as it always was; the next start goes on from there.
  AppPause::Notify(true);
  // The tolerance is slightly more than one float spacing at this size.
  EXPECT_NEAR(eng::StoredSettings::GetFloat(StoredKeys::GameTime), 600000 + stepped, 0.07);
}

// Either number type is accepted, but text is not parsed: "12" gives 0, the same as no key.
TEST_F(ClientTest, AStoredGameTimeOfEitherNumberKindIsReadAsItsValue) {
  struct Case {
    const char* name;
    std::function<void()> store;
    double expected;
  } cases[] = {{"float", [] { eng::StoredSettings::SetFloat(StoredKeys::GameTime, 1234.5f); }, 1234.5},
               {"int", [] { eng::StoredSettings::SetInt(StoredKeys::GameTime, 700000); }, 700000},
               {"text", [] { eng::StoredSettings::SetString(StoredKeys::GameTime, "12"); }, 0},
               {"absent", [] { eng::StoredSettings::DeleteKey(StoredKeys::GameTime); }, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.store();
    Client::GameTime = -1;
    StartClient();
    EXPECT_DOUBLE_EQ(Client::GameTime, c.expected);
    // Destroying the client writes its game time back to the store. It has to happen before the
    // next case prepares its key, or it would overwrite that value.
    eng::GameObject::DestroyImmediate(&client_->gameObject());
  }
}

// The event names the smallest bracket that holds the play time, upper bound included: 1.0 still
// gives 1 s and 20 gives 20 s, while 30 falls into 60 s and 90 into none.
TEST_F(ClientTest, APauseSendsAnExitEventOnlyWithinTheFirstMinuteOfALaterRun) {
  eng::GameObject::Create("ThinkingSDK")->AddComponent<ThinkingSDK>();
  world_->Step(0);
  struct Case {
    bool firstEnterGame;
    float playTime;
    const char* expected;  // empty: none
  } cases[] = {{false, 30, ""},          {true, 0.5f, "exit_in1s"},  {true, 1.0f, "exit_in1s"}, {true, 3, "exit_in5s"},
               {true, 20, "exit_in20s"}, {true, 30, "exit_in60s"}, {true, 90, ""}};
  Client& client = StartClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playTime);
    // Only the first case removes the mark. That pause sends nothing but sets the mark to 1, so
    // the cases after it count as later runs.
    if (!c.firstEnterGame) eng::StoredSettings::DeleteKey(StoredKeys::FirstEnterGame);
    attribution_->Clear();
    client.PlayTime = c.playTime;
    client.OnApplicationPause(true);
    std::string sent = attribution_->Events().empty() ? "" : attribution_->Events().back().token;
    EXPECT_EQ(sent, c.expected);
    EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::FirstEnterGame), 1);
  }
}

TEST_F(ClientTest, APauseStoresTheMapAndGameTimeAndOfflineTimeOnlyAfterTheTutorial) {
  Client& client = StartClient();
  Client::SceneIndexChosen = true;
  Client::SceneIndex = 2;
  Client::GameTime = 321;
  eng::LogCapture log;
  // This goes through the pause notification, which shows that the client is registered for it.
  AppPause::Notify(true);
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::SceneId), 2);
  EXPECT_FLOAT_EQ(eng::StoredSettings::GetFloat(StoredKeys::GameTime), 321);
  EXPECT_FALSE(eng::StoredSettings::HasKey(PlayerData::OfflineTime));
  EXPECT_TRUE(log.Contains("SDKLog>>>>IsPauseGame:True"));
  AppPause::Notify(false);
  EXPECT_TRUE(log.Contains("SDKLog>>>>IsPauseGame:False"));

  // Marks the tutorial as done, the condition for storing the offline moment. The device clock
  // does not move in between, so the ticks can be compared exactly.
  eng::StoredSettings::SetInt(StoredKeys::Guide, 1);
  client.OnApplicationPause(true);
  EXPECT_EQ(StoredTime::Read(PlayerData::OfflineTime), device_->NowTicks());
}

TEST_F(ClientTest, DestroyingTheAppRootStoresMapAndGameTime) {
  Client& client = StartClient();
  Client::SceneIndexChosen = true;
  Client::SceneIndex = 1;
  Client::GameTime = 55;
  eng::GameObject::Destroy(&client.gameObject());
  // Destroy only takes effect during the next step, so the values are stored and Instance is
  // cleared here, not on the line above.
  world_->Step(0);
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::SceneId), 1);
  EXPECT_FLOAT_EQ(eng::StoredSettings::GetFloat(StoredKeys::GameTime), 55);
  EXPECT_EQ(Client::Instance, nullptr);
}

TEST_F(ClientTest, PerMapKeysFollowTheAppRootsMapIndex) {
  StartClient();
  Client::SceneIndex = 1;
  // The index counts from 0 but the keys count from 1, so index 1 reads "Map2".
  EXPECT_EQ(PlayerData::MapKey(PlayerData::MapValue::Money), "Map2Money");
}

}  // namespace
}  // namespace GF::test
