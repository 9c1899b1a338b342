// The shipped map 1 played headless for five game minutes with one receptionist hired on the
// first desk: passers-by are sent in while there is room, served and enrolled until the school
// is full, without a failed path, and their fees reach the school.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/core/log.hpp"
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
#include "game/game_app.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/facilities/registration.hpp"
#include "simulation/staff/staff_data.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student_data.hpp"
#include "support/temp_folder.hpp"

namespace GF::test {
namespace {

TEST(PopulationRun, MapOneFillsItsTwentyPlacesInFiveMinutesWithOneReceptionist) {
  eng::test::TempFolder folder;
  eng::Paths::SetContentDir(GAME_CONTENT_DIR);
  eng::BuildSettings::Install(eng::BuildSettings::Load(eng::BuildSettings::DefaultFile()));
  eng::Device::Install(std::make_unique<eng::FakeDevice>());
  eng::Attribution::Install(std::make_unique<eng::RecordingAttribution>());
  eng::MainThreadQueue::Main().Clear();
  DataTableManager::Instance().DestroyAllDataTables();
  GameAppOptions options;
  options.dataDir = folder.path() / "data";
  options.contentDir = GAME_CONTENT_DIR;
  options.keepServices = true;
  options.print = [](const std::string&) {};
  options.seconds = 300;
  std::filesystem::create_directories(options.dataDir);
  {
    // This handle closes at the end of its block, so the written values are committed and the file
    // is let go before RunHeadless starts.
    auto stored = eng::SettingsStore::Open(options.dataDir / "settings.db");
    stored->SetInt(StoredKeys::SceneId, 0);
    stored->SetInt(StoredKeys::Guide, 1);
    stored->Commit();
  }
  bool hired = false;
  // The -1 values match none of the expected counts, so a run whose frames never get past the
  // guard below fails instead of passing unnoticed.
  int cur = -1, listed = -1, places = -1;
  float gain = 0;
  options.onFrame = [&](eng::World&) {
    GameManager* gm = GameManager::Instance;
    Registration* office = Registration::Instance;
    if (!gm || !office || office->stations.empty()) return;
    if (!hired) {
      // Set before the assertion, so the hire is tried once. A failed ASSERT_NE leaves just this
      // callback, and later frames go on to the counting.
      hired = true;
      Equipment* desk = office->stations[0]->data;
      ASSERT_NE(desk, nullptr);
      const std::string building = desk->m_Building->Data ? "M1baomingchu" : "";
      // The notification below carries no more than the desk's GUID, so the staff record has to be
      // in the store before it is sent.
      StoredJson::Write(StoredKeys::EquipmentStaff(desk->GUID), StaffData(building, desk->GUID, StaffRowOf(building)));
      MVC::Facade::getInstance().SendNotification(MSG::RecruitStaff, std::any(std::string(desk->GUID)));
    }
    cur = gm->CurStudentCount();
    listed = static_cast<int>(gm->Students.size());
    places = gm->fakeStudentCount;
    // The sum starts again on each frame and covers the students listed now. After the run these
    // four variables hold what the last counted frame saw.
    gain = 0;
    for (const auto& e : gm->Students) gain += e.record->Gain;
  };
  eng::LogCapture log;
  const GameAppResult result = RunHeadless(options);
  ASSERT_EQ(result.exitCode, GameAppResult::kOk);
  EXPECT_TRUE(hired);
  EXPECT_EQ(cur, 20);
  EXPECT_EQ(listed, 20);
  EXPECT_EQ(places, 20);
  // Over the 20 listed students this asks for an average of 35 each, as 20 * 35 = 700.
  EXPECT_GE(gain, 700);
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("no path"), std::string::npos) << line;
    EXPECT_EQ(line.find("threw"), std::string::npos) << line;
  }
  // An in-memory store replaces the installed one while the temporary folder still exists; folder
  // is declared first and so is destroyed last.
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  DataTableManager::Instance().DestroyAllDataTables();
  eng::MainThreadQueue::Main().Clear();
}

}  // namespace
}  // namespace GF::test
