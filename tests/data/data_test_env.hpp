// A clean process state for data tests: empty in-memory settings, a fake device, the test
// fixtures as the package folder, and no localisation or map index left from another test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "data/store/player_data.hpp"
#include "data/text/localization.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"

namespace datatest {

inline std::filesystem::path FixtureDir() { return std::filesystem::path(GAME_TEST_DIR) / "fixtures"; }

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    auto device = std::make_unique<eng::FakeDevice>();
    device_ = device.get();
    eng::Device::Install(std::move(device));
    eng::Paths::SetContentDir(FixtureDir());
    eng::Random::SetSeed(12345);
    GF::PlayerData::SetMapIndexSource(nullptr);
    GF::MyDebug::canShowLog = true;
  }
  void TearDown() override {
    GF::PlayerData::SetMapIndexSource(nullptr);
  }
  void UseMap(int mapIndex) {
    GF::PlayerData::SetMapIndexSource([mapIndex] { return mapIndex; });
  }
  // A folder of its own below the system temp folder, removed with the test.
  std::filesystem::path TempDir() {
    if (temp_.empty()) {
      temp_ = std::filesystem::temp_directory_path() /
              ("data_tests_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::remove_all(temp_);
      std::filesystem::create_directories(temp_);
    }
    return temp_;
  }
  ~DataTest() override {
    if (!temp_.empty()) std::filesystem::remove_all(temp_);
  }

  eng::FakeDevice* device_ = nullptr;
  std::filesystem::path temp_;
};

}  // namespace datatest
