/*
 * Checks two things that are tied to the world's frames: stored settings reach the disk when a
 * frame ends, and events of a service arrive through the main thread queue as frames run. The
 * settings tests write through the global StoredSettings and then look at the file itself. The
 * last test drives a rewarded video service by stepping the world.
 */
#include "engine/platform/platform_services.hpp"

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/platform/local_rewarded_video.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/stored_settings.hpp"
#include "support/temp_folder.hpp"

namespace eng {
namespace {

class FrameCommit : public testing::Test {
 protected:
  void SetUp() override { StoredSettings::Install(SettingsStore::Open(dir / "settings.db")); }
  // Swaps the file store for one in memory while the temporary folder still exists, since members
  // are destroyed after TearDown.
  void TearDown() override { StoredSettings::Install(SettingsStore::InMemory()); }
  // Opens the file a second time, so it sees what was committed and not what the current store
  // still holds. The -1 means that the key isn't there.
  int OnDisk(const std::string& key) { return SettingsStore::Open(dir / "settings.db")->GetInt(key, -1); }
  test::TempFolder dir;
};

TEST_F(FrameCommit, AWriteDuringAFrameReachesTheFileAtTheEndOfThatFrame) {
  World world;
  GameObject* go = world.CreateObject("writer");
  struct Writer : Component {
    int frame = 0;
    void Update() override { StoredSettings::SetInt("frame", ++frame); }
  };
  go->AddComponent<Writer>();
  world.Step(1.0 / 30);
  EXPECT_EQ(OnDisk("frame"), 1);
  world.Step(1.0 / 30);
  EXPECT_EQ(OnDisk("frame"), 2);
  EXPECT_FALSE(StoredSettings::Current().HasPendingChanges());
}

TEST_F(FrameCommit, AWriteOutsideAFrameWaitsForTheFrameOrAnExplicitCommit) {
  World world;
  StoredSettings::SetInt("early", 1);
  EXPECT_EQ(OnDisk("early"), -1);
  world.Step(0.1);
  EXPECT_EQ(OnDisk("early"), 1);
  StoredSettings::SetInt("onPause", 2);
  StoredSettings::Commit();  // what the app does on pause and quit
  EXPECT_EQ(OnDisk("onPause"), 2);
}

TEST_F(FrameCommit, WhatObjectsSaveAsTheWorldIsTornDownIsCommitted) {
  struct SavesOnDestroy : Component {
    void OnDestroy() override { StoredSettings::SetInt("SceneId", 2); }
  };
  {
    World world;
    AttachPlatformServices(world);
    world.CreateObject("Client")->AddComponent<SavesOnDestroy>();
    world.Step(0.1);
  }
  // Read after the inner scope has destroyed the world. No frame follows the write from OnDestroy,
  // so the teardown itself must commit it.
  EXPECT_EQ(OnDisk("SceneId"), 2);
}

TEST(MainQueueService, ServiceEventsArriveAtTheStartOfALaterFrame) {
  // The main queue is shared by the whole process, and calls left over from earlier tests would
  // run in this world's frames.
  MainThreadQueue::Main().Clear();
  World world;
  AttachPlatformServices(world);
  // The video becomes available after 0.5 s and plays for 1.0 s. No queue is passed, so its events
  // go through the main one.
  LocalRewardedVideo ads(LocalRewardedVideo::Options{0.5, 1.0, true});
  std::vector<std::pair<int64_t, std::string>> seen;
  RewardedVideoEvents events;
  events.availabilityChanged = [&](bool) { seen.emplace_back(world.clock().frameCount, "available"); };
  events.opened = [&] { seen.emplace_back(world.clock().frameCount, "opened"); };
  events.closed = [&] { seen.emplace_back(world.clock().frameCount, "closed"); };
  ads.SetEvents(events);
  ads.Init("000000000", {"rewardedvideo"});
  world.clock().timeScale = 0;  // the service runs on real time
  world.RunFrames(5, 0.1);      // 0.5 s
  ASSERT_EQ(seen.size(), 1u);
  // Five frames of 0.1 s make up the 0.5 s, so the event falls in frame 5.
  EXPECT_EQ(seen[0].first, 5);
  ads.Show();
  world.RunFrames(1, 0.1);
  EXPECT_EQ(seen.back(), (std::pair<int64_t, std::string>{6, "opened"}));
  world.RunFrames(8, 0.1);
  EXPECT_EQ(seen.back().second, "opened");
  world.RunFrames(1, 0.1);  // 1.0 s after the show
  // Shown after frame 5, and ten frames of 0.1 s later it closes: frame 15.
  EXPECT_EQ(seen.back(), (std::pair<int64_t, std::string>{15, "closed"}));
}

}  // namespace
}  // namespace eng
