// A test world with in-memory stored settings, a fake device, a recording attribution service and
// a scripted rewarded-video service whose events the test fires by hand.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/attribution.hpp"
#include "engine/platform/audio.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/rewarded_video.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"
#include "services/app_pause.hpp"
#include "services/union.hpp"
#include "support/test_environment.hpp"
#include "engine/testing/recording_attribution.hpp"

namespace GF::test {

// The ads service under the test's control: it records shows and fires events on request.
class ScriptedRewardedVideo : public eng::RewardedVideo {
 public:
  // Only the ad units and the number of calls are kept, so a test can check what was asked for
  // without a real key.
  void Init(const std::string& key, const std::vector<std::string>& units) override {
    ++initCount;
    adUnits = units;
  }
  void SetEvents(eng::RewardedVideoEvents e) override { events = std::move(e); }
  bool IsAvailable() const override { return available; }
  // Showing reports nothing by itself. The test decides what follows by calling Open, Reward,
  // Close or FailShow, in whatever order it wants to try.
  void Show(const std::string&) override { ++showCount; }

  // The flag is stored before the handler runs, so a handler that asks IsAvailable gets the new
  // value. With no handler installed yet, only the flag changes.
  void SetAvailable(bool a) {
    available = a;
    if (events.availabilityChanged) events.availabilityChanged(a);
  }
  // This and the next three call their handlers without a check, so SetEvents must have been given
  // them first.
  void Open() { events.opened(); }
  void Close() { events.closed(); }
  // Passing nullopt plays a service that rewards without naming a placement.
  void Reward(std::optional<std::string> placement = std::string("DefaultRewardedVideo")) { events.rewarded(placement); }
  void FailShow(int code) { events.showFailed(code); }

  eng::RewardedVideoEvents events;
  std::vector<std::string> adUnits;
  bool available = false;
  int initCount = 0;
  int showCount = 0;
};

// Base for the service tests: every test gets new fakes in the global service slots, and the raw
// pointers below let it steer them.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::test::UseTestWritableDir();  // whatever a service writes (crash reports, analytics) starts clean
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
    eng::BuildSettings::Install(eng::BuildSettings::Load(eng::BuildSettings::DefaultFile()));
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    auto device = std::make_unique<eng::FakeDevice>();
    // The slot takes ownership in the Install call, so the pointer is taken before the move. It is
    // good only while this instance stays installed; the same goes for the two fakes below.
    device_ = device.get();
    eng::Device::Install(std::move(device));
    auto attribution = std::make_unique<eng::RecordingAttribution>();
    attribution_ = attribution.get();
    eng::Attribution::Install(std::move(attribution));
    auto ads = std::make_unique<ScriptedRewardedVideo>();
    ads_ = ads.get();
    eng::RewardedVideo::Install(std::move(ads));
    Union::SetHost({});
  }
  // Host callbacks may capture the test object, so they are dropped before it goes. Audio pause is
  // shared by the whole process, and a test that ended during a video would otherwise hand it on
  // to the next.
  void TearDown() override {
    Union::SetHost({});
    if (eng::Audio::IsPaused()) eng::Audio::ResumeAll();
  }

  const std::vector<eng::AnalyticsEvent>& Events() const { return attribution_->Events(); }
  std::vector<std::string> Tokens() const {
    std::vector<std::string> out;
    for (const auto& e : Events()) out.push_back(e.token);
    return out;
  }

  eng::World world_;
  eng::FakeDevice* device_ = nullptr;
  eng::RecordingAttribution* attribution_ = nullptr;
  ScriptedRewardedVideo* ads_ = nullptr;
};

}  // namespace GF::test
