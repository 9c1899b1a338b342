// The whole game played headless on a shipped map: a fresh data folder with the map chosen and
// the main tutorial done (else the loading window wipes the store), the platform stand-ins
// installed, and the log lines that mean missing data or a broken reference collected.
#pragma once
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"
#include "engine/testing/recording_attribution.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/game_app.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/staff/staff_data.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"
#include "simulation/students/student_data.hpp"
#include "support/full_school.hpp"
#include "support/temp_folder.hpp"

namespace GF::test {

class MapRunFixture {
 protected:
  // Before a run: the map with that stored scene index (0-2), past the main tutorial, in the data
  // folder of that name (runs that must not share a store take different names).
  void PrepareRun(int sceneId, const std::string& dataName = "data") {
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
    eng::BuildSettings::Install(eng::BuildSettings::Load(eng::BuildSettings::DefaultFile()));
    eng::Device::Install(std::make_unique<eng::FakeDevice>());
    eng::Attribution::Install(std::make_unique<eng::RecordingAttribution>());
    eng::MainThreadQueue::Main().Clear();
    DataTableManager::Instance().DestroyAllDataTables();
    options_.dataDir = folder_.path() / dataName;
    options_.contentDir = GAME_CONTENT_DIR;
    options_.keepServices = true;
    options_.print = [](const std::string&) {};
    std::filesystem::create_directories(options_.dataDir);
    auto stored = Settings();
    stored->SetInt(StoredKeys::SceneId, sceneId);
    stored->SetInt(StoredKeys::Guide, 1);
    stored->Commit();
  }
  void FinishRun() {
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    DataTableManager::Instance().DestroyAllDataTables();
    eng::MainThreadQueue::Main().Clear();
  }
  // The run's settings file, opened beside the game (read it between runs).
  std::unique_ptr<eng::SettingsStore> Settings() { return eng::SettingsStore::Open(options_.dataDir / "settings.db"); }

  // One headless run for options_.seconds game seconds; the log lines that tell of missing data,
  // a broken reference or a failed hook land in badLines.
  GameAppResult PlayHeadless(std::vector<std::string>* badLines = nullptr) {
    DataTableManager::Instance().DestroyAllDataTables();
    eng::LogCapture log;
    GameAppResult result = RunHeadless(options_);
    if (badLines)
      for (const std::string& line : log.Lines())
        for (const char* bad : {"找不到", "数据有误", "不存在", "no object", "not found", "no readable", "threw"})
          if (line.find(bad) != std::string::npos) {
            badLines->push_back(line);
            break;
          }
    return result;
  }

  eng::test::TempFolder folder_;
  GameAppOptions options_;
};

// An enrolled student built as the tests need it, at a birth point under the student node: the
// figure with a walking agent, the shipped indicator and a shadow, bound to a new record of id
// (theory done, choosing first) that edit may change before it binds. Null without anchor points.
inline Student* MakeTestStudent(eng::World& world, const char* id = "xueyuannan1_1",
                                const std::function<void(StudentData&)>& edit = {}) {
  MapPoint* mp = MapPoint::Instance;
  if (!mp) return nullptr;
  auto indicator = AssetManager::Instance().LoadAsset<eng::Template>("other", "Emoji");
  eng::GameObject* go = world.CreateObject(id, mp->StudentNode ? &mp->StudentNode->transform() : nullptr);
  go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  go->transform().SetPosition(mp->GetBornPos());
  go->AddComponent<eng::NavAgent>()->speed = 7.5f;
  if (indicator) eng::Instantiate(*indicator, &go->transform());
  world.CreateObject("yingzi", &go->transform());
  Student* s = go->AddComponent<Student>();
  StudentData d(id);
  d.hasLilun = true;
  d.curState = static_cast<int>(State::Go2Idle);
  if (edit) edit(d);
  EXPECT_TRUE(s->InitData(d));
  return s;
}

}  // namespace GF::test
