// The map's game state: what a scene load restores and reports, the star bonus and the diamond
// wait, the one-time breakdown switch, the opening of the school with its timers in real time,
// the offer pacing and cooldown, guide requests, the mini-game switch and its reward, the HUD
// hooks, and that nothing pending outlives the scene.
#include "simulation/state/game_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/stored_settings.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/events/god_man.hpp"
#include "simulation/events/pick_obj.hpp"
#include "simulation/state_fixture.hpp"

namespace GF {
namespace {

using statetest::Opened;
using Lines = std::vector<std::string>;

// Loads the map state for a chosen map and reads what it reports through the recorder and the
// analytics events.
class GameState : public statetest::StateTest {
 protected:
  // The map index source and the time scale are global, so both are put back before the base
  // closes the world; otherwise the next test would start on this one's map or at its speed.
  void TearDown() override {
    PlayerData::SetMapIndexSource(nullptr);
    eng::Time::SetTimeScale(1);
    StateTest::TearDown();
  }
  // The source is a function that is asked for the index, so the number is captured by value and
  // stays valid after this call returns.
  void UseMap(int index) {
    PlayerData::SetMapIndexSource([index] { return index; });
  }
  GameManager& Gm() { return *GameManager::Instance; }
  void Guide() { eng::StoredSettings::SetInt(StoredKeys::Guide, 1); }
  // A recorder of further hub names.
  campustest::Recorder* Listen(std::vector<std::string> names) {
    auto* r = world->CreateObject("listener")->AddComponent<campustest::Recorder>();
    // The names must be set before CreateMediator, which registers the recorder for them.
    r->names = std::move(names);
    r->CreateMediator();
    return r;
  }
  // Returns the messages and empties the trace in one step, so the next check sees only what came
  // after.
  std::vector<std::string> TakeTrace() { return std::exchange(recorder->trace, {}); }
};

TEST_F(GameState, AFreshMapLoadsItsDefaultsAndReportsOnePayEventPerCurrency) {
  struct Case {
    int map;
    float money;
  };
  for (const Case& c : {Case{0, 1000}, Case{1, 2000}, Case{2, 2000}}) {
    SCOPED_TRACE(c.map);
    // A fresh store for each case, or the first map's saved values would be read as stored ones
    // and the defaults never used.
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    analytics->Clear();
    UseMap(c.map);
    LoadState();
    EXPECT_FLOAT_EQ(Gm().Money(), c.money);
    EXPECT_EQ(Gm().MaxStudentCount(), 20);
    EXPECT_EQ(Gm().ExamCD(), 300);
    EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::MapIndexKey(StoredKeys::SchoolLevel)), 6);
    EXPECT_FLOAT_EQ(eng::StoredSettings::GetFloat(PlayerData::MapKey(PlayerData::MapValue::Money)), c.money);
    const std::string m = std::to_string(static_cast<int>(c.money));
    // A line holds the currency, the balance before, the change and the balance after, so map 1
    // reports "money 0 1000 1000".
    EXPECT_EQ(PayEvents(), (Lines{"diamond 0 0 0", "money 0 " + m + " " + m})) << "each from 0";
  }
}

TEST_F(GameState, TheTierComesFromStarsBeforeTheMigrationAndIsClampedWhenStoredOutOfRange) {
  struct Case {
    bool migrated;
    int stars;
    int storedTier;  // 0: none stored
    int capacity;
    bool logged;
  };
  // Tier 1 is the largest school with 70 places and tier 6 the smallest with 20. Before the
  // migration 3 stars give 50 places; after it the stars no longer count, and a missing tier means
  // 20. A stored 9 is read as 6 and a stored -2 as 1, both with a log line.
  const Case cases[] = {{false, 3, 0, 50, false}, {false, 0, 0, 20, false}, {true, 3, 0, 20, false},
                        {true, 0, 1, 70, false},  {true, 0, 9, 20, true},   {true, 0, -2, 70, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.migrated << " " << c.stars << " " << c.storedTier);
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    logs.clear();
    if (c.migrated) eng::StoredSettings::SetInt(StoredKeys::NewVersion, 1);
    if (c.storedTier) eng::StoredSettings::SetInt("SchoolLevel0", c.storedTier);
    eng::StoredSettings::SetInt("Map1StarCount", c.stars);
    LoadState();
    EXPECT_EQ(Gm().MaxStudentCount(), c.capacity);
    EXPECT_EQ(Logged("'SchoolLevel0'"), c.logged);
    if (c.storedTier) {
      EXPECT_EQ(eng::StoredSettings::GetInt("SchoolLevel0"), c.storedTier) << "stored text kept";
    }
    // Loading marks the migration as done, so the stars decide the tier once at most.
    EXPECT_TRUE(eng::StoredSettings::HasKey(StoredKeys::NewVersion));
  }
}

TEST_F(GameState, StoredBalancesThatAreNotNumbersAreLoggedAndReadAsDefaults) {
  // Neither NaN nor infinity can be repaired by arithmetic, and one such balance would spoil each
  // later sum, so the load falls back to the default.
  eng::StoredSettings::SetFloat("Map1Money", std::numeric_limits<float>::quiet_NaN());
  eng::StoredSettings::SetFloat("Diamond", std::numeric_limits<float>::infinity());
  LoadState();
  EXPECT_FLOAT_EQ(Gm().Money(), 1000);
  EXPECT_FLOAT_EQ(Gm().Diamond(), 0);
  EXPECT_TRUE(Logged("'Map1Money'"));
  EXPECT_TRUE(Logged("'Diamond'"));
}

TEST_F(GameState, AddMoneyCarriesTheStarBonusFromTwoStarsOn) {
  LoadState();
  // From two stars on each star adds 15 %: 2 stars turn 100 into 130 and 5 stars into 175, while 0
  // and 1 add nothing.
  const float expected[] = {100, 100, 130, 145, 160, 175};
  for (int s = 0; s <= 5; ++s) {
    Gm().SetStarCount(s);
    Gm().SetMoney(0);
    // SetMoney sends messages and an event of its own, so both records are emptied before the call
    // under test.
    TakeTrace();
    analytics->Clear();
    Gm().AddMoney(100, 3, false);
    EXPECT_FLOAT_EQ(Gm().Money(), expected[s]) << s << " stars";
    EXPECT_EQ(TakeTrace(), (Lines{"MSG_ChangeData", "MSG_ReCheckMoney"}));
    ASSERT_EQ(PayEvents().size(), 1u);
  }
  Gm().SetMoney(500);
  analytics->Clear();
  // The school still has 5 stars from the loop, yet spending takes exactly 800: the bonus applies
  // to income only.
  Gm().UseMoney(800);
  EXPECT_FLOAT_EQ(Gm().Money(), -300) << "no floor";
  const eng::AnalyticsEvent& pay = analytics->Events().back();
  EXPECT_EQ(pay.parameters[2], (std::pair<std::string, std::string>{"isCost", "True"}));
  EXPECT_EQ(PayEvents(), (Lines{"money 500 -800 -300"}));
}

TEST_F(GameState, DiamondsLandOneFrameLater) {
  LoadState();
  Gm().AddDiamond(20, 5);
  // Code that reads the balance right after adding still sees the old value; the balance and the
  // store both change with the next frame.
  EXPECT_FLOAT_EQ(Gm().Diamond(), 0);
  world->RunFrames(1);
  EXPECT_FLOAT_EQ(Gm().Diamond(), 20);
  EXPECT_FLOAT_EQ(eng::StoredSettings::GetFloat("Diamond"), 20);
}

TEST_F(GameState, TheBreakdownSwitchesOnOnceAtTheGaragePriceOnMapOneOnly) {
  const std::vector<campustest::BuildingSpec> campus = {{"M1kemu2", {{"Car", 3}}}, {"M1weixiuchang", {{"Lamp", 1}}}};
  struct Case {
    const char* name;
    int map;
    bool garageBuilt;
    int breaks;
  };
  for (const Case& c : {Case{"map 1", 0, false, 1}, Case{"map 2", 1, false, 0}, Case{"garage built", 0, true, 0}}) {
    SCOPED_TRACE(c.name);
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    UseMap(c.map);
    eng::StoredSettings::SetInt("M1kemu2", 1);
    if (c.garageBuilt) eng::StoredSettings::SetInt("M1weixiuchang", 1);
    LoadState(campus);
    // The switch is tried at 3 stars. The three cases differ only in the map and in whether the
    // garage is built.
    Gm().SetStarCount(3);
    campustest::Recorder* breaks = Listen({"MSG_CarBreak"});
    // 3999 is one short of the garage price and must do nothing, 4000 reaches it, and the further
    // income checks that the message is not sent twice.
    Gm().SetMoney(3999);
    Gm().SetMoney(4000);
    Gm().AddMoney(10);
    EXPECT_EQ(breaks->trace.size(), static_cast<size_t>(c.breaks));
    EXPECT_EQ(Gm().CanBreak, c.breaks == 1);
    EXPECT_EQ(eng::StoredSettings::HasKey(StoredKeys::CanBreak), c.breaks == 1);
  }
  // After a reload the stored switch holds, and nothing is sent again.
  UseMap(0);
  // The store is replaced again so that only the saved switch, and nothing from the last case,
  // explains the result.
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  eng::StoredSettings::SetInt(StoredKeys::CanBreak, 1);
  eng::StoredSettings::SetInt("M1kemu2", 1);
  LoadState(campus);
  Gm().SetStarCount(3);
  campustest::Recorder* breaks = Listen({"MSG_CarBreak"});
  Gm().SetMoney(9000);
  EXPECT_TRUE(Gm().CanBreak);
  EXPECT_TRUE(breaks->trace.empty());
}

TEST_F(GameState, BeginTotalsTheCampusExperienceOpensTheHudAndStoresGuide) {
  // Two buildings, one built, with pieces of 3 and 1 levels: 2 x 20 + 3 + 1 to buy in all.
  eng::StoredSettings::SetInt("M1kemu2", 1);
  eng::StoredSettings::SetInt("Car0", 2);
  LoadState({{"M1kemu2", {{"Car", 3}}}, {"Plain", {{"Lamp", 1}}}}, 10);
  EXPECT_FALSE(Gm().HasBegun()) << "no GUIDE: the tutorial opens the school";
  EXPECT_FALSE(Gm().PickEventArmed());
  // The level is read back from the map instead of assumed, because the store holds none for this
  // piece.
  const int lamp = B("Plain")->GetEquipment("Lamp", 0)->Level;
  Gm().Begin();
  EXPECT_EQ(Gm().TotalExp, 44 - 10);
  // The current sum counts 20 for the one built building, 2 for the car's level and the lamp's
  // level; the last argument of LoadState, 10, is taken off both sums.
  EXPECT_EQ(Gm().curExp, 20 + 2 + lamp - 10);
  EXPECT_TRUE(eng::StoredSettings::HasKey(StoredKeys::Guide));
  EXPECT_TRUE(Opened().empty());
  // The HUD opens a moment after Begin, not inside it, which is why nothing was open on the line
  // before.
  world->RunRealSeconds(0.1);
  EXPECT_EQ(Opened(), (Lines{"UIMain []"}));
  EXPECT_TRUE(Gm().PickEventArmed());
  EXPECT_TRUE(Gm().GodManEventArmed());
  EXPECT_FLOAT_EQ(Gm().GodManInterval, 300);
  EXPECT_FLOAT_EQ(Gm().GodManEventPro, 0.5f);
}

TEST_F(GameState, BackFromAnExamTheResultReplacesTheTransition) {
  Client::InitType = 1;
  LoadState();
  // The value is used up by the load, so the next one will not show the exam result again.
  EXPECT_EQ(Client::InitType, 0);
  world->RunRealSeconds(0.1);
  EXPECT_EQ(Opened(), (Lines{"UIExamResult []"}));
}

TEST_F(GameState, PickUpsComeOnlyAfterTheSpeedUpGuideAtMostFiveAndGiveTheirPlacesBack) {
  Guide();
  LoadState();
  ASSERT_TRUE(Gm().HasBegun());
  eng::Time::SetTimeScale(2);  // the timer runs in real time
  // Six periods of the 45 s timer pass without a pick-up while the speed-up key is missing.
  world->RunRealSeconds(45 * 6);
  EXPECT_EQ(PickUps(), 0) << "no speed-up used yet";
  eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
  // Forty periods are far more than five pick-ups need, so the count stops at the limit and not
  // for lack of time.
  world->RunRealSeconds(45 * 40);
  EXPECT_EQ(PickUps(), 5);
  // PickEventLimit counts the places still free, falling from 5 to 0 as pick-ups appear.
  EXPECT_FLOAT_EQ(Gm().PickEventLimit, 0);
  // One picked up: its spot and its place come back.
  eng::Transform* spot = nullptr;
  // A spot with a child holds a pick-up. Any of them will do, so the loop simply keeps the last
  // one found.
  for (auto& [s, taken] : MapPoint::Instance->_DicPick)
    if (s->transform().ChildCount()) spot = &s->transform();
  // Destroying the object is enough to return its spot and its place; the manager is not told
  // separately.
  eng::GameObject::Destroy(&spot->GetChild(0)->gameObject());
  world->RunFrames(1);
  EXPECT_FLOAT_EQ(Gm().PickEventLimit, 1);
  EXPECT_EQ(PickUps(), 4);
  int free = 0;
  for (const auto& [s, taken] : MapPoint::Instance->_DicPick) free += !taken;
  // All five spots were taken, so exactly one is free again.
  EXPECT_EQ(free, 1);
}

TEST_F(GameState, APickUpWithoutASpotOrTemplateGivesEverythingBack) {
  Guide();
  eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
  LoadState();
  // Every spot taken by someone else: nothing is made, the place comes back.
  for (auto& [s, taken] : MapPoint::Instance->_DicPick) taken = true;
  world->RunRealSeconds(45 * 10);
  EXPECT_EQ(PickUps(), 0);
  // Each failed attempt must return the place it took. If it did not, five failures would bring
  // the limit to 0 and end pick-ups for the whole scene.
  EXPECT_FLOAT_EQ(Gm().PickEventLimit, 5);
  // A row whose template is missing: logged with bundle and asset, the spot and place return.
  for (auto& [s, taken] : MapPoint::Instance->_DicPick) taken = false;
  // Changes a loaded row in memory, so the spot is found and the failure comes only when the
  // object is made.
  DataManager::Instance().pickEventDatas[0].ObjId = "Nope";
  world->RunRealSeconds(45 * 10);
  EXPECT_TRUE(Logged("asset 'Nope' of bundle 'event' not found"));
  EXPECT_FLOAT_EQ(Gm().PickEventLimit, 5);
  for (const auto& [s, taken] : MapPoint::Instance->_DicPick) EXPECT_FALSE(taken);
}

TEST_F(GameState, TheGodOfWealthComesAfterItsIntervalInRealTimeAndOnlyOnce) {
  Guide();
  // A probability of 1 removes chance, leaving the time as the only condition.
  DataManager::Instance().normalEventDatas[2].Probability = 1;
  LoadState();
  eng::Time::SetTimeScale(2);
  // One second short of the 300 s interval; the next two seconds pass it.
  world->RunRealSeconds(299);
  EXPECT_EQ(GodMan::Current(), nullptr);
  world->RunRealSeconds(2);
  ASSERT_NE(GodMan::Current(), nullptr);
  EXPECT_EQ(GodMan::Current()->transform().Parent(), &MapPoint::Instance->GodManPos->transform());
  EXPECT_FALSE(Gm().GodManEventArmed()) << "the visitor re-arms it when it leaves";
  // A direct call while the visitor is present must not place a second one.
  Gm().BuildGodMan();
  world->RunFrames(1);
  EXPECT_EQ(MapPoint::Instance->GodManPos->transform().ChildCount(), 1u) << "one visitor at a time";
}

TEST_F(GameState, ArmingAnArmedTimerLeavesOneChain) {
  Guide();
  DataManager::Instance().normalEventDatas[2].Probability = 0;  // never comes: the chain re-arms
  LoadState();
  world->RunRealSeconds(100);
  Gm().BuildGodManEvent();  // a visitor leaving while the timer runs
  Gm().BuildPickEvent();
  // Counted after both timers were armed a second time. If arming did not replace the old call,
  // there would be four here.
  const size_t pending = eng::World::Current().Service<eng::DelayedCallService>().PendingRealtimeCount();
  // Covers three god-of-wealth intervals and many pick-up periods, so a chain that doubled when it
  // re-armed would show in the count.
  world->RunRealSeconds(1000);
  EXPECT_EQ(eng::World::Current().Service<eng::DelayedCallService>().PendingRealtimeCount(), pending);
  EXPECT_EQ(pending, 2u) << "one pick-up and one god-of-wealth call";
}

TEST_F(GameState, ASceneChangeWithEverythingPendingLeavesNothingBehind) {
  Guide();
  LoadState();
  // From here on each call leaves something waiting: a diamond payment, the cooldown, the offer
  // pause, the camera switch and a guide request.
  Gm().AddDiamond(5);
  Gm().IntoTuHaoCd();
  Gm().NeedShowAds();
  Gm().PlayMiniGame(1, 1, 1);
  Gm().ShowGuide(3, root);
  ui->OpenUI(EUITYPE::UIGuide);  // the request waits for it
  // The manager goes with the root, so whatever is still pending must be cancelled on destruction.
  eng::GameObject::Destroy(root);
  world->RunFrames(1);
  EXPECT_EQ(GameManager::Instance, nullptr);
  // Far longer than the 180 s cooldown and the 300 s interval, so any call left behind would have
  // come due.
  world->RunRealSeconds(1000);  // ASan reports any call into the freed manager
  EXPECT_EQ(eng::World::Current().Service<eng::DelayedCallService>().PendingRealtimeCount(), 0u);
}

TEST_F(GameState, PreviewsAddTheOfferToTheBalance) {
  LoadState();
  const float base = static_cast<float>(Map::Instance->GetTotalGain(true));
  // The offer is worth three times the campus gain, the event offer below five times, each on top
  // of the starting 1000.
  EXPECT_FLOAT_EQ(Gm().GetMoneyByAdsAfter(), 1000 + 3 * base);
  EXPECT_FLOAT_EQ(Gm().GetMoneyByTuhaoAfter(), 1000 + 5 * base);
  EXPECT_FLOAT_EQ(Gm().GetDiamondByAdsAfter(), 20);
  // With the tables empty an offer counts as 0 and is logged, so the preview equals the plain
  // balance.
  DataManager::Instance().adsParameters.clear();
  DataManager::Instance().normalEventDatas.clear();
  EXPECT_FLOAT_EQ(Gm().GetMoneyByAdsAfter(), 1000);
  EXPECT_FLOAT_EQ(Gm().GetMoneyByTuhaoAfter(), 1000);
  EXPECT_FLOAT_EQ(Gm().GetDiamondByAdsAfter(), 0);
  EXPECT_TRUE(Logged("GameData/AdsParameter.json: no row 1"));
  EXPECT_TRUE(Logged("GameData/NormalEvent.json: no event '2'"));
}

TEST_F(GameState, TheMoneyEventOfferIsPacedInRealTimeAndTheCooldownClears) {
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    // Each pass loads a new scene, so its first call is free again whatever the previous pass
    // left.
    LoadState();
    eng::Time::SetTimeScale(scale);
    EXPECT_TRUE(Gm().NeedShowAds()) << "the first call of a scene";
    world->RunRealSeconds(30);
    // A refused call does not start the wait again: the time runs on from the first call, and
    // after 30 + 88 + 7 = 125 s the offer is due.
    EXPECT_FALSE(Gm().NeedShowAds());
    world->RunRealSeconds(88);
    EXPECT_FALSE(Gm().NeedShowAds()) << "118 s";
    world->RunRealSeconds(7);
    EXPECT_TRUE(Gm().NeedShowAds()) << "about 121-124 s at 30 frames a second";
  }
  Gm().IntoTuHaoCd();
  EXPECT_EQ(Gm().TuHaoCd, 180);
  world->RunRealSeconds(100);
  Gm().IntoTuHaoCd();  // running: not restarted
  // 100 + 81 s is just over 180. Had the second call restarted the cooldown, about 99 would still
  // be left. The time scale is still 2 from the loop, so this part runs in real time as well.
  world->RunRealSeconds(81);
  EXPECT_EQ(Gm().TuHaoCd, 0);
}

TEST_F(GameState, GuideRequestsWaitForTheMiniGameAndTheOpenGuideAndOnlyTheFirstShows) {
  LoadState();
  eng::GameObject* target = eng::GameObject::Find("Map1/Buildings/M1kemu2");
  ASSERT_NE(target, nullptr);
  // Requests do not open the window at once but in a following frame, so two of them can meet
  // here. The first keeps its step and target, and those of the second are dropped.
  Gm().ShowGuide(6);
  Gm().ShowGuide(8, target);
  world->RunFrames(1);
  EXPECT_EQ(Opened(), (Lines{"UIGuide [6, none]"})) << "the second only shows the open window again";

  // While a guide is open the next request waits until it is gone.
  Opened().clear();
  Gm().ShowGuide(3, target);
  // Several frames show that the request keeps waiting and is neither dropped nor opened over the
  // guide.
  world->RunFrames(3);
  EXPECT_TRUE(Opened().empty());
  ui->CloseUI(EUITYPE::UIGuide);
  world->RunFrames(2);
  EXPECT_EQ(Opened(), (Lines{"UIGuide [3, M1kemu2]"}));
  ui->CloseUI(EUITYPE::UIGuide);
  world->RunFrames(1);

  // A request made while a mini-game runs waits until the player is back on the map.
  Opened().clear();
  // Switching the root on by hand stands for a running mini-game, without the transition.
  Gm().objMiniGame->SetActive(true);
  Gm().ShowGuide(4);
  world->RunFrames(3);
  EXPECT_TRUE(Opened().empty());
  Gm().objMiniGame->SetActive(false);
  world->RunFrames(1);
  EXPECT_EQ(Opened(), (Lines{"UIGuide [4, none]"}));

  // A target destroyed while the request waits is passed as none.
  Opened().clear();
  // The guide of step 4 is still open, which keeps this request waiting long enough for its target
  // to be destroyed.
  Gm().ShowGuide(5, target);
  eng::GameObject::Destroy(target);
  ui->CloseUI(EUITYPE::UIGuide);
  world->RunFrames(3);
  EXPECT_EQ(Opened(), (Lines{"UIGuide [5, none]"}));
}

TEST_F(GameState, AMiniGameKeepsTheTimeScaleAndSwitchesCameraAndRootsHalfASecondLater) {
  LoadState();
  campustest::Recorder* miniGame = Listen({"MSG_MiniGame"});
  ASSERT_TRUE(Gm().objCamera);
  EXPECT_EQ(Gm().objCamera->Name(), "MainCamera");
  // A speed other than 1 is needed to tell a restored scale from a reset one.
  eng::Time::SetTimeScale(2);
  TakeTrace();
  // The first two numbers are the level and the real level; the third picks the root, so 3 shows
  // objMiniGame3 and leaves objMiniGame off.
  Gm().PlayMiniGame(4, 7, 3);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(Gm().MiniGameLevel, 4);
  EXPECT_EQ(Gm().MiniGameRealLevel, 7);
  EXPECT_EQ(Opened(), (Lines{"UIGo2MiniGame [0]"}));
  // Checked at 0.4 s and 0.6 s, on either side of the switch at half a second, so that the
  // transition window is up before the camera changes.
  world->RunRealSeconds(0.4);
  EXPECT_TRUE(Gm().objCamera->ActiveSelf());
  world->RunRealSeconds(0.2);
  EXPECT_FALSE(Gm().objCamera->ActiveSelf());
  EXPECT_TRUE(Gm().objMiniGame3->ActiveSelf());
  EXPECT_FALSE(Gm().objMiniGame->ActiveSelf());

  // The windows are changed by hand as they would stand during play; Back2Map must then close
  // UIGamming itself.
  ui->CloseUI(EUITYPE::UIGo2MiniGame);
  ui->OpenUI(EUITYPE::UIGamming);
  world->RunFrames(1);
  Opened().clear();
  Gm().Back2Map();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 2);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UIGamming));
  EXPECT_EQ(Opened(), (Lines{"UIGo2MiniGame [1]"}));
  world->RunRealSeconds(0.6);
  EXPECT_TRUE(Gm().objCamera->ActiveSelf());
  EXPECT_FALSE(Gm().objMiniGame3->ActiveSelf());
  // One message for going in and one for coming back.
  EXPECT_EQ(miniGame->trace, (Lines{"MSG_MiniGame", "MSG_MiniGame"}));
}

// With no PlayMiniGame before it there is no saved time scale, and setting an empty one would stop
// the scaled clock.
TEST_F(GameState, BackToTheMapWithoutAMiniGameKeepsTheGameRunning) {
  LoadState();
  Gm().Back2Map();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(GameState, TheMiniGameRewardIsPaidOnlyForAWinBackFromTheMiniGame) {
  struct Case {
    int initType;
    bool success;
    int gain, diamond;
    float money, diamonds;
    int diamondLeft;
  };
  // At 3 stars the bonus is 45 %. A gain of 200 is paid as 500, so 725 arrives, and a gain of 1000
  // gives 1450. A loss or another InitType pays nothing and leaves the diamonds in Client.
  const Case cases[] = {{2, true, 200, 0, 1000 + 725, 0, 0},  {2, false, 0, 5, 1000, 0, 5},
                        {0, true, 900, 5, 1000, 0, 5},       {2, true, 1000, 5, 1000 + 1450, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initType << c.success << c.gain);
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    LoadState();
    Gm().SetStarCount(3);
    Client::InitType = c.initType;
    Client::GameSuccess = c.success;
    Client::Gain = c.gain;
    Client::Diamond = c.diamond;
    Gm().GetReward();
    EXPECT_FLOAT_EQ(Gm().Money(), c.money);
    EXPECT_FLOAT_EQ(Gm().Diamond(), c.diamonds) << "added at once, without the bonus";
    EXPECT_EQ(Client::Diamond, c.diamondLeft);
    // InitType 2 is used up even after a loss, so the same result cannot be paid by a second call.
    // Any other value is left for its own reader.
    EXPECT_EQ(Client::InitType, c.initType == 2 ? 0 : c.initType);
    EXPECT_EQ(Client::Gain, c.gain) << "kept";
  }
}

TEST_F(GameState, HooksReachLiveSubscribersOnly) {
  LoadState();
  Lines calls;
  eng::GameObject* item = world->CreateObject("RepairItem");
  eng::GameObject* gone = world->CreateObject("Gone");
  // Each subscription is tied to an owner object and ends with it, so a handler is not called
  // after its owner is destroyed.
  Gm().DoRepair.Add(*item, [&](eng::GameObject* car) { calls.push_back("show " + car->Name()); });
  Gm().Repaird.Add(*item, [&](eng::GameObject* car) { calls.push_back("hide " + car->Name()); });
  Gm().SpeedUpShow.Add(*gone, [&] { calls.push_back("speed-up"); });
  Gm().ShowSpeedUpItem();
  // The hook is called once before and once after this, yet "speed-up" appears only once in the
  // calls.
  eng::GameObject::Destroy(gone);
  world->RunFrames(1);
  Gm().ShowSpeedUpItem();
  Gm().DoRepairAction(item);
  Gm().RepairdAction(item);
  Gm().TemporaryOver.Invoke();  // nobody listens
  EXPECT_EQ(calls, (Lines{"speed-up", "show RepairItem", "hide RepairItem"}));
  // The entry of the destroyed owner is removed, not just skipped.
  EXPECT_EQ(Gm().SpeedUpShow.Count(), 0u);
}

TEST_F(GameState, CountersAndGraduates) {
  LoadState();
  Gm().SetCurStudentCount(7);
  // Takes the number that passed off the current count, 7 - 3 = 4, and stores the result at once.
  Gm().PassStudend(3);
  EXPECT_EQ(Gm().GetCurStudentCount(), 4);
  EXPECT_EQ(eng::StoredSettings::GetInt("Map1CurStudentCount"), 4);
  Gm().SetFakeStudentCount(2);
  // SetFakeStudentCount adds its argument instead of replacing the value: 2 and then -1 leave 1.
  Gm().SetFakeStudentCount(-1);
  EXPECT_EQ(Gm().fakeStudentCount, 1);
  TakeTrace();
  Gm().SetTotalStudentCount(9);
  Gm().SetExamCD(120);
  EXPECT_TRUE(TakeTrace().empty()) << "neither notifies";
  EXPECT_EQ(eng::StoredSettings::GetInt("Map1TotalStudentCount"), 9);
  EXPECT_EQ(eng::StoredSettings::GetInt("Map1ExamCD"), 120);
}

}  // namespace
}  // namespace GF
