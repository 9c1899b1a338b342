// Each shipped map played headless for five game minutes through the whole game: fresh, and with
// every building bought, every piece at its top level and every staffed piece hired the way the
// windows do it. The run logs no missing data or reference, the income steps are stored, and a
// second run on the same settings file finds the campus as the first one left it.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "data/records/data_manager.hpp"
#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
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
#include "game/map_run_fixture.hpp"
#include "framework/windows/ui_manager.hpp"
#include "game/game_app.hpp"
#include "grounds/breakdown/garage.hpp"
#include "grounds/breakdown/practice_car.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/facilities/facility.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/staff/staff_data.hpp"
#include "simulation/state/game_manager.hpp"
#include "support/temp_folder.hpp"

namespace GF::test {
namespace {

constexpr double kPlaySeconds = 300;
constexpr int kIncomeSteps = 5;  // one per 60 s of play

struct PieceState {
  int level = 0;
  bool max = false;
  std::string model;  // the shown level model, "" when none is shown
  int models = 0;     // level models left under the piece
  bool takesStaff = false;
  std::string staffTemplate, staffName;
  bool operator==(const PieceState&) const = default;
};

struct BuildingState {
  int level = 0;
  bool builtShown = false;
  float lastMinGain = 0;
  int rowId = 0;
  bool serves = false;  // a facility, a ground or the garage (its repairs) that may earn while idle
  bool operator==(const BuildingState&) const = default;
};

struct CampusState {
  std::map<std::string, BuildingState> buildings;
  std::map<std::string, PieceState> pieces;
  size_t staffOnMap = 0;
  int totalGain = 0;
};

std::ostream& operator<<(std::ostream& os, const PieceState& p) {
  return os << "{level " << p.level << (p.max ? " max" : "") << ", model '" << p.model << "' of " << p.models
            << ", staff '" << p.staffTemplate << "' " << p.staffName << "}";
}
std::ostream& operator<<(std::ostream& os, const BuildingState& b) {
  return os << "{level " << b.level << (b.builtShown ? " shown" : "") << ", gain " << b.lastMinGain << "}";
}

CampusState Take(const Map& map) {
  CampusState s;
  for (const eng::Ref<Building>& ref : map.Buildings) {
    const Building* b = ref.Get();
    if (!b || !b->Data) continue;
    const eng::Transform& t = b->transform();
    s.buildings[b->GUID] = {b->Level, t.ChildCount() > 1 && t.GetChild(1)->gameObject().ActiveSelf(), b->lastMinGain,
                            b->Data->Id(), b->GetComponent<Facility>() != nullptr || b->GetComponent<Carage>() != nullptr};
  }
  for (const eng::Ref<Equipment>& ref : map.Equipments) {
    const Equipment* e = ref.Get();
    if (!e) continue;
    PieceState p;
    p.level = e->Level;
    p.max = e->IsMaxLevel;
    p.takesStaff = e->Data && e->Data->StaffId() != "0";
    if (const eng::GameObject* cur = e->ObjCur.Get(); cur && cur->ActiveSelf()) p.model = cur->Name();
    // A car broken mid-drive shows its model until it parks; stored broken, it comes back broken.
    if (const auto* car = e->GetComponent<PracticeCar>(); car && car->breakInfo.IsBreak) p.model = "broken";
    for (const eng::Transform* c : e->transform().Children())
      if (c->gameObject().Name().starts_with("level")) ++p.models;
    if (const Staff* staff = e->Staff.Get()) {
      p.staffTemplate = staff->SD.ObjName;
      p.staffName = staff->SD.Name;
    }
    s.pieces[e->GUID] = p;
  }
  s.staffOnMap = map.Staffs.size();
  s.totalGain = map.GetTotalGain(true);
  return s;
}

struct MapCase {
  int sceneId;
  const char* scene;
  size_t buildings;
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.scene; }

class CampusRun : public ::testing::TestWithParam<MapCase>, public MapRunFixture {
 protected:
  void SetUp() override { PrepareRun(GetParam().sceneId); }
  void TearDown() override { FinishRun(); }

  // One run of the game for the given game seconds; the campus as the map set it up, and as it is
  // after the optional purchases made in the first frame the map exists.
  struct Run {
    GameAppResult result;
    CampusState atLoad, afterBuying;
    std::vector<std::string> badLines;
  };
  Run Play(double seconds, bool buyEverything) {
    Run run;
    options_.seconds = seconds;
    bool seen = false;
    options_.onFrame = [&](eng::World&) {
      if (seen || !Map::Instance || !GameManager::Instance) return;
      seen = true;
      run.atLoad = Take(*Map::Instance);
      if (buyEverything) BuyAndHireEverything(*Map::Instance);
      run.afterBuying = Take(*Map::Instance);
    };
    run.result = PlayHeadless(&run.badLines);
    EXPECT_TRUE(seen) << "no map with a game manager was loaded";
    return run;
  }

  // Every building's smoothed income stored by the first run: five steps with nothing earned halve
  // it five times, and the rows that drop to nothing when idle are 0.
  void ExpectIncomeStepsStored(const CampusState& atLoad) {
    auto stored = Settings();
    for (const auto& [name, b] : atLoad.buildings) {
      const std::string key = StoredKeys::MinGain(name);
      ASSERT_TRUE(stored->HasKey(key)) << key;
      const bool idleToZero = b.rowId == 1 || b.rowId == 9 || b.rowId == 16;
      const float expected = idleToZero ? 0.0f : b.lastMinGain / std::pow(2.0f, kIncomeSteps);
      // A facility that serves students may have earned in the last step; the others earn nothing.
      if (b.serves)
        EXPECT_GE(stored->GetFloat(key), expected - 1e-3f) << key;
      else
        EXPECT_NEAR(stored->GetFloat(key), expected, 1e-3f) << key;
    }
    for (int i = 1; i <= atLoad.totalGain / 1000 - 1; ++i)
      EXPECT_TRUE(stored->HasKey(StoredKeys::NumberedKey(StoredKeys::InCome, i))) << "milestone " << i;
  }

  // The second run finds what the first one stored: levels, shown models, hired staff, income.
  void ExpectReloadRestores(const CampusState& before) {
    std::map<std::string, float> storedGain;
    std::set<std::string> storedBroken;  // cars that broke down during the first run
    {
      auto stored = Settings();
      for (const auto& [name, b] : before.buildings) storedGain[name] = stored->GetFloat(StoredKeys::MinGain(name));
      for (const auto& [guid, p] : before.pieces)
        if (stored->GetString(StoredKeys::EquipmentCar(guid)).find("\"IsBreak\":true") != std::string::npos)
          storedBroken.insert(guid);
    }
    Run again = Play(1, false);
    ASSERT_EQ(again.result.exitCode, GameAppResult::kOk);
    EXPECT_EQ(again.badLines, std::vector<std::string>{});
    const CampusState& after = again.atLoad;
    ASSERT_EQ(after.buildings.size(), before.buildings.size());
    for (const auto& [name, b] : before.buildings) {
      BuildingState expected = b;
      expected.lastMinGain = storedGain[name];
      EXPECT_EQ(after.buildings.at(name), expected) << name;
    }
    ASSERT_EQ(after.pieces.size(), before.pieces.size());
    for (const auto& [guid, p] : before.pieces) {
      PieceState expected = p;
      if (storedBroken.contains(guid)) expected.model = "broken";
      EXPECT_EQ(after.pieces.at(guid), expected) << guid;
    }
    EXPECT_EQ(after.staffOnMap, before.staffOnMap);
  }

};

TEST_P(CampusRun, AFreshCampusRunsFiveMinutesAndComesBackAsItWas) {
  Run run = Play(kPlaySeconds, false);
  ASSERT_EQ(run.result.exitCode, GameAppResult::kOk);
  EXPECT_EQ(run.result.mapScene, GetParam().scene);
  EXPECT_GE(run.result.gameSeconds, kPlaySeconds);
  EXPECT_EQ(run.badLines, std::vector<std::string>{});
  ASSERT_EQ(run.atLoad.buildings.size(), GetParam().buildings);
  ExpectIncomeStepsStored(run.atLoad);
  ExpectReloadRestores(run.afterBuying);
}

TEST_P(CampusRun, AFullyBoughtAndHiredCampusRunsFiveMinutesAndComesBackAsItWas) {
  Run run = Play(kPlaySeconds, true);
  ASSERT_EQ(run.result.exitCode, GameAppResult::kOk);
  EXPECT_EQ(run.result.mapScene, GetParam().scene);
  EXPECT_EQ(run.badLines, std::vector<std::string>{});
  const CampusState& bought = run.afterBuying;
  ASSERT_EQ(bought.buildings.size(), GetParam().buildings);
  for (const auto& [name, b] : bought.buildings) {
    EXPECT_EQ(b.level, 1) << name;
    EXPECT_TRUE(b.builtShown) << name;
  }
  size_t staffed = 0;
  for (const auto& [guid, p] : bought.pieces) {
    EXPECT_TRUE(p.max) << guid << " " << p;
    EXPECT_EQ(p.model, "level" + std::to_string(p.level)) << guid << " " << p;
    EXPECT_EQ(p.models, 1) << guid << " keeps only its top model";
    EXPECT_EQ(!p.staffTemplate.empty(), p.takesStaff) << guid << " " << p;
    if (!p.staffTemplate.empty()) ++staffed;
  }
  EXPECT_GT(staffed, 0u);
  EXPECT_EQ(bought.staffOnMap, staffed);
  ExpectIncomeStepsStored(run.atLoad);
  ExpectReloadRestores(bought);
}

TEST_P(CampusRun, TheSchoolOpensOnceWithItsHudAndTimersAndTheStarsFollowThePurchases) {
  options_.seconds = 10;
  int framesOpen = 0, framesArmed = 0, starsAtHud = -1, starsAtEnd = -1;
  bool bought = false;
  options_.onFrame = [&](eng::World&) {
    GameManager* gm = GameManager::Instance;
    if (!gm || !Map::Instance || !UIManager::Instance) return;
    if (!UIManager::Instance->IsOpen(EUITYPE::UIMain)) return;
    ++framesOpen;
    framesArmed += gm->PickEventArmed() && gm->GodManEventArmed();
    if (!bought) {
      bought = true;
      starsAtHud = gm->StarCount();
      BuyAndHireEverything(*Map::Instance);  // the HUD hears every purchase's experience
    }
    starsAtEnd = gm->StarCount();
    EXPECT_TRUE(gm->HasBegun());
  };
  std::vector<std::string> badLines;
  GameAppResult result = PlayHeadless(&badLines);
  ASSERT_EQ(result.exitCode, GameAppResult::kOk);
  EXPECT_GT(framesOpen, 100);
  EXPECT_EQ(framesArmed, framesOpen) << "both timers armed on every frame";
  EXPECT_EQ(starsAtHud, 0) << "the default levels carry no experience";
  EXPECT_EQ(starsAtEnd, 5) << "everything bought";
  EXPECT_EQ(badLines, std::vector<std::string>{});
  auto stored = Settings();
  EXPECT_TRUE(stored->HasKey(StoredKeys::Guide));
  EXPECT_EQ(stored->GetInt(PlayerData::MapKey(PlayerData::MapValue::StarCount, GetParam().sceneId)), 5);
}

INSTANTIATE_TEST_SUITE_P(Maps, CampusRun,
                         ::testing::Values(MapCase{0, "Map1", 8}, MapCase{1, "Map2", 7}, MapCase{2, "Map3", 9}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace GF::test
