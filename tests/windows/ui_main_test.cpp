// The HUD's first slice: stars from the experience with their guides, the one-time notice of a
// met task, and paying a task.
#include "windows/ui_main.hpp"

#include <gtest/gtest.h>

#include "data/records/data_manager.hpp"
#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/startup/client.hpp"
#include "services/event_id.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/state_fixture.hpp"
#include "windows/register_windows.hpp"

namespace GF {
namespace {

using statetest::Opened;
using Lines = std::vector<std::string>;

// Tests run the HUD on loaded game state and read the outcome from the stored settings, the
// recorded analytics events and the list of opened windows.
class HudTest : public statetest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    RegisterWindowsComponents();
  }
  void TearDown() override {
    // The source is static and one test replaces it, so it is cleared here to keep that map index
    // out of the next test.
    PlayerData::SetMapIndexSource(nullptr);
    StateTest::TearDown();
  }
  // The state is loaded before the HUD is made. Tests take GameManager::Instance only after this
  // call.
  UIMain* Hud() {
    LoadState();
    return world->CreateObject("UIMain")->AddComponent<UIMain>();
  }
  // The guide windows requested since the last call.
  Lines Guides() {
    // The frame lets requested windows open before the list is read. The exchange empties the
    // list, and the guide window is closed so that the next call starts afresh.
    world->RunFrames(1);
    Lines out = std::exchange(Opened(), {});
    ui->CloseUI(EUITYPE::UIGuide);
    world->RunFrames(1);
    return out;
  }
  // The pointers lead into the recorder's own list, so they must be read before it is cleared or
  // grows.
  std::vector<const eng::AnalyticsEvent*> Named(const std::string& token) const {
    std::vector<const eng::AnalyticsEvent*> out;
    for (const eng::AnalyticsEvent& e : analytics->Events())
      if (e.token == token) out.push_back(&e);
    return out;
  }
};

TEST_F(HudTest, TheExperienceBandsGiveTheStarsAndTheirGuides) {
  UIMain* hud = Hud();
  GameManager& gm = *GameManager::Instance;
  gm.TotalExp = 376;
  struct Case {
    int curExp;
    int stars;
    Lines guides;
  };
  // The pairs stand on both sides of each threshold: 37 and 38, 104 and 105, 187 and 188, 270 and
  // 271, 375 and 376. Only one and four stars ask for a guide, and they ask again at 104 and 375
  // because nothing has marked the guides as seen yet.
  const Case cases[] = {
      {37, 0, {}},   {38, 1, {"UIGuide [6, none]"}}, {104, 1, {"UIGuide [6, none]"}}, {105, 2, {}}, {187, 2, {}},
      {188, 3, {}},  {270, 3, {}},  {271, 4, {"UIGuide [8, none]"}}, {375, 4, {"UIGuide [8, none]"}},
      {376, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curExp);
    gm.curExp = c.curExp - 1;
    hud->AddExp(1);  // equal to a threshold goes up
    EXPECT_EQ(gm.curExp, c.curExp);
    EXPECT_EQ(gm.StarCount(), c.stars);
    EXPECT_EQ(eng::StoredSettings::GetInt("Map1StarCount"), c.stars);
    EXPECT_EQ(Guides(), c.guides);
  }
  EXPECT_TRUE(eng::StoredSettings::HasKey(StoredKeys::UnlockMap3));

  // Guides already seen are not asked for again; nine stars over the maps ask for guide 59.
  for (const std::string* k : {&StoredKeys::StarGuide1, &StoredKeys::StarGuide2})
    eng::StoredSettings::SetInt(*k, 1);
  eng::StoredSettings::SetInt("Map2StarCount", 4);
  gm.curExp = 38;
  // Adding nothing still works out the stars again from the current experience.
  hud->AddExp(0);
  EXPECT_EQ(Guides(), Lines{}) << "band 1 has no nine-star check";
  // Full experience gives five stars here, and with the four stored for the second map that makes
  // nine, which is above 8.
  gm.curExp = 376;
  hud->AddExp(0);
  EXPECT_EQ(Guides(), (Lines{"UIGuide [59, none]"}));
  gm.curExp = 300;
  hud->AddExp(0);
  EXPECT_EQ(Guides(), Lines{}) << "4 + 4 stars are not above 8";
  eng::StoredSettings::SetInt(StoredKeys::StarGuide9, 1);
  gm.curExp = 376;
  hud->AddExp(0);
  EXPECT_EQ(Guides(), Lines{});
}

TEST_F(HudTest, TheHudSetsTheStarsWhenItEnters) {
  eng::StoredSettings::SetInt("Map1StarCount", 4);  // stored, but the campus has no experience
  UIMain* hud = Hud();
  GameManager::Instance->TotalExp = 376;
  // Set through one class and read through the other, and entering the HUD must clear it.
  HudFlags::HasGodMan = true;
  hud->OnEnter();
  EXPECT_EQ(GameManager::Instance->StarCount(), 0);
  EXPECT_FALSE(UIMain::HasGodMan);
  HudFlags::HasTemporaryCar = true;
  EXPECT_TRUE(UIMain::HasTemporaryCar) << "one flag, two names";
}

TEST_F(HudTest, AMetTaskIsAnnouncedOnceWithItsNumberAndPlayTime) {
  struct Case {
    int map;
    int index;
    int v;
    bool guide;
  };
  // The expected number is (map + 1) * 1000 + index, so map 1 with index 2 gives 2002. Of these
  // three only 2002 asks for a guide.
  for (const Case& c : {Case{0, 1, 1001, false}, Case{1, 2, 2002, true}, Case{1, 3, 2003, false}}) {
    SCOPED_TRACE(c.v);
    // A fresh store for each case, since the mark of an announced task would otherwise carry over.
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    // The map is captured by value because the source outlives the loop variable.
    PlayerData::SetMapIndexSource([m = c.map] { return m; });
    TaskData done, met, later;
    done.Index = 0;
    done.IsComplete = true;
    met.Index = c.index;
    met.Des1 = "Task_" + std::to_string(c.index);
    met.TaskType = 3;
    met.Number = 0;
    later.Index = 9;
    later.Des1 = "Task_9";
    later.TaskType = 3;
    // The check has to pass over the completed task, announce the next one and stop before the
    // last.
    DataManager::Instance().GetAllTask() = {done, met, later};
    Client::GameTime = 61;
    UIMain* hud = Hud();
    // Drops whatever creating the HUD recorded, so that only the two checks below are counted.
    analytics->Clear();
    Opened().clear();
    hud->CheckTask();
    hud->CheckTask();
    EXPECT_EQ(eng::StoredSettings::GetInt(met.Des1), 1);
    EXPECT_FALSE(eng::StoredSettings::HasKey("Task_9")) << "only the first open task";
    const auto player = Named(std::string(EventIdName(EventID::taskCmpPlayer)));
    ASSERT_EQ(player.size(), 1u) << "once";
    EXPECT_EQ(player[0]->parameters.at(0).second, std::to_string(c.v));
    const auto time = Named("taskCmpTime" + std::to_string(c.v));
    ASSERT_EQ(time.size(), 1u);
    EXPECT_EQ(time[0]->parameters.at(0).second, "2") << "61 s of play is the second minute";
    EXPECT_EQ(Guides(), c.guide ? Lines{"UIGuide [99, none]"} : Lines{});
  }
}

TEST_F(HudTest, PayingATaskMarksItStoresTheListsAndPaysWithTheBonus) {
  TaskData money;
  money.Index = 1;
  money.Des1 = "Task_1";
  money.RewardValue = 100;
  // A copy, so it differs from the first task only in the fields set below.
  TaskData diamonds = money;
  diamonds.Index = 2;
  diamonds.RewardType = 1;
  diamonds.RewardValue = 7;
  DataManager::Instance().GetAllTask() = {money, diamonds};
  UIMain* hud = Hud();
  GameManager& gm = *GameManager::Instance;
  // Two stars add 30 percent to a money reward: 100 pays 130 on top of the starting 1000. The 7
  // diamonds are paid without it.
  gm.SetStarCount(2);
  // The element of the stored list itself is passed, so the completed mark can be read back from
  // that list.
  hud->CompleteTask(DataManager::Instance().GetAllTask()[0]);
  EXPECT_FLOAT_EQ(gm.Money(), 1000 + 130);
  EXPECT_TRUE(DataManager::Instance().GetAllTask()[0].IsComplete);
  EXPECT_TRUE(eng::StoredSettings::HasKey("Map1TaskData"));
  hud->CompleteTask(DataManager::Instance().GetAllTask()[1]);
  world->RunFrames(1);
  EXPECT_FLOAT_EQ(gm.Diamond(), 7);
}

}  // namespace
}  // namespace GF
