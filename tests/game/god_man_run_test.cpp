// The god of wealth on the shipped map 1 played through the whole game, seeded: taken, it pays
// five fifths of its reward between its throws and walks out, arming its timer again; declined,
// it pays nothing and walks straight out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"
#include "framework/windows/ui_manager.hpp"
#include "game/game_app.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/events/god_man.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/state/hud_flags.hpp"
#include "support/temp_folder.hpp"
#include "windows/ui_get_money.hpp"

namespace GF::test {
namespace {

// What one visit did, filled in by the frame callback and read once the run is over. The defaults
// are the failing values where that matters: flagAfter starts true, so a visitor who never leaves
// cannot pass the check that the flag was cleared.
struct Visit {
  int totalGain = 0;
  std::vector<std::pair<double, float>> payouts;  // seconds after the offer, amount
  bool guideStored = false;
  bool flagWhileThrowing = false;
  bool flagAfter = true;
  bool left = false;
  bool rearmed = false;
  double leftAfter = 0;
};

// Plays one visit inside a full headless run, with the frame callback as the script: frame 0
// brings the visitor, frame 2 clicks it, frame 3 answers the offer, and later frames watch the
// money until the visitor is gone. With atLimit the day's count of event 3 is filled up first.
Visit Play(bool take, bool atLimit = false) {
  eng::test::TempFolder folder;
  eng::Paths::SetContentDir(GAME_CONTENT_DIR);
  eng::BuildSettings::Install(eng::BuildSettings::Load(eng::BuildSettings::DefaultFile()));
  eng::Device::Install(std::make_unique<eng::FakeDevice>());
  eng::MainThreadQueue::Main().Clear();
  DataTableManager::Instance().DestroyAllDataTables();
  GameAppOptions options;
  options.dataDir = folder.path() / "data";
  options.contentDir = GAME_CONTENT_DIR;
  options.seconds = 120;
  options.print = [](const std::string&) {};
  Visit v;
  // Counts only the frames in which the manager, the map and the UI all exist, so the script does
  // not depend on how long the start-up takes.
  int frame = -1;
  double offerAt = -1;
  float money = 0;
  options.onFrame = [&](eng::World& world) {
    GameManager* gm = GameManager::Instance;
    if (!gm || !Map::Instance || !UIManager::Instance || v.left) return;
    ++frame;
    const double now = world.clock().time;
    if (frame == 0) {
      // Seeded at the first counted frame, so random draws made during the start-up do not shift
      // those of the visit.
      eng::Random::SetSeed(18);
      // Fixes the multiplier of the reward: a base of 500 times 2 makes 1000, and a fifth of that
      // is the 200 expected for each payout.
      for (NormalEventData& e : DataManager::Instance().normalEventDatas)
        if (e.EventId == "3") e.RewardNumber = 2;
      v.totalGain = Map::Instance->GetTotalGain(true);
      if (atLimit)
        eng::StoredSettings::SetInt(StoredKeys::DayKey(StoredKeys::NormalEvent, "3"),
                                    DataManager::Instance().GetNormalEventData("3")->DailyLimit);
      gm->BuildGodMan();
    } else if (frame == 2) {
      // Without a visitor nothing is clicked, no offer is found in the next frame and offerAt
      // stays negative; left then stays false and the tests fail on it.
      if (GodMan* god = GodMan::Current()) god->OnClick();
    } else if (frame == 3) {
      if (auto* offer = UIManager::Instance->GetUI<UIGetMoney>(EUITYPE::UIGetMoney)) {
        // The balance is noted before the answer, so money paid by the answer itself would show up
        // as a payout in the next frame.
        money = gm->Money();
        offerAt = now;
        offer->Answer(take);
      }
    } else if (offerAt >= 0) {
      // Any change of the balance counts as a payout, whatever its source, so the checks on the
      // number of payouts also show that nothing else moved the money meanwhile.
      if (gm->Money() != money) v.payouts.push_back({now - offerAt, gm->Money() - money});
      money = gm->Money();
      // This window lies between the first payout at about 3.4 s and the second at about 6.4 s,
      // when the visitor is still busy.
      if (now - offerAt > 5 && now - offerAt < 6) v.flagWhileThrowing = HudFlags::HasGodMan;
      if (!GodMan::Current()) {
        v.left = true;
        v.leftAfter = now - offerAt;
        v.flagAfter = HudFlags::HasGodMan;
        v.rearmed = gm->GodManEventArmed();
        v.guideStored = eng::StoredSettings::HasKey(StoredKeys::GodManGuide);
      }
    }
  };
  GameAppResult r = RunHeadless(options);
  EXPECT_EQ(r.exitCode, GameAppResult::kOk);
  // The installed store is replaced before the temporary folder is removed at the end of this
  // function.
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  DataTableManager::Instance().DestroyAllDataTables();
  eng::MainThreadQueue::Main().Clear();
  return v;
}

TEST(GodManRun, ATakenOfferPaysFiveFifthsBetweenTheThrowsThenTheVisitorLeavesAndReArms) {
  const Visit v = Play(true);
  ASSERT_EQ(v.totalGain, 500) << "a fresh map earns less than the floor of the reward base";
  ASSERT_EQ(v.payouts.size(), 5u);
  for (size_t i = 0; i < v.payouts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v.payouts[i].second, 200);
    // The payouts are due 3.4, 6.4, 9.4, 12.4 and 15.4 s after the offer, each within 0.05 s.
    EXPECT_NEAR(v.payouts[i].first, 3.4 + 3.0 * static_cast<double>(i), 0.05);
  }
  EXPECT_TRUE(v.guideStored);
  EXPECT_TRUE(v.flagWhileThrowing);
  ASSERT_TRUE(v.left) << "the visitor walked out through the street";
  EXPECT_FALSE(v.flagAfter);
  EXPECT_TRUE(v.rearmed) << "below the day's limit of event 3";
  EXPECT_GT(v.leftAfter, 15.0) << "it leaves after its last throw";
}

TEST(GodManRun, ADeclinedOfferPaysNothingAndTheVisitorWalksStraightOut) {
  const Visit v = Play(false);
  EXPECT_TRUE(v.payouts.empty());
  ASSERT_TRUE(v.left);
  EXPECT_FALSE(v.guideStored);
  EXPECT_TRUE(v.rearmed);
}

TEST(GodManRun, AtTheDaysLimitTheLeavingVisitorArmsNoTimer) {
  // Declined as in the test above, so the filled daily count is the only difference and must be
  // what keeps the timer off.
  const Visit v = Play(false, true);
  ASSERT_TRUE(v.left);
  EXPECT_FALSE(v.rearmed);
}

}  // namespace
}  // namespace GF::test
