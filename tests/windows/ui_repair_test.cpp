// The repair window: its countdown and texts, closing itself at zero, the claim only after a
// rewarded close, finishing the car's repair, and wrong parameters.
#include "windows/ui_repair.hpp"

#include <gtest/gtest.h>

#include "../grounds/car_fixture.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/renderer.hpp"

namespace GF::groundtest {
namespace {

class UIRepairTest : public CarGroundTest {
 protected:
  // A car under a 90 s repair by nobody, and the window opened for it.
  UIRepair* Open() {
    eng::StoredSettings::SetInt(StoredKeys::GuideRepair, 1);
    BuildTwo(1);
    world->Step(1.0 / 30);
    car[0]->ToBreak();
    car[0]->Repairing(90, nullptr);
    UIRepair* w = world->CreateObject("UIRepair")->AddComponent<UIRepair>();
    w->Init({std::any(static_cast<int>(RepairEnum::car)), std::any(car[0]->GetRepairTime()), std::any(Eq(car[0]))});
    w->OnEnter();
    return w;
  }
};

TEST_F(UIRepairTest, ItCountsDownInGameTimeAndClosesItselfAtZero) {
  UIRepair* w = Open();
  EXPECT_EQ(w->LeftTimeText(), "01:30");
  RunFor(30.05);
  EXPECT_EQ(w->LeftTimeText(), "01:00");
  EXPECT_TRUE(w->handleAble);
  RunFor(60.1);
  EXPECT_EQ(w->LeftTimeText(), "00:00");
  EXPECT_FALSE(w->handleAble) << "closing";
}

TEST_F(UIRepairTest, OnlyARewardedCloseFinishesTheRepair) {
  UIRepair* w = Open();
  w->OnAdResult(RewardAdResult::Show);
  w->OnAdResult(RewardAdResult::Close);
  EXPECT_TRUE(car[0]->breakInfo.IsBreak) << "closed without the reward";
  EXPECT_TRUE(w->handleAble);
  w->OnAdResult(RewardAdResult::Reward);
  EXPECT_TRUE(car[0]->breakInfo.IsBreak) << "the claim waits for the close";
  w->OnAdResult(RewardAdResult::Close);
  EXPECT_FALSE(car[0]->breakInfo.IsBreak);
  EXPECT_FALSE(w->handleAble);
  EXPECT_EQ(manager->BreakCarCount, 0);
}

TEST_F(UIRepairTest, TheRepairIsFinishedEvenWhenTheClosingIsRefused) {
  UIRepair* w = Open();
  w->handleAble = false;
  w->GetReward();
  EXPECT_FALSE(car[0]->breakInfo.IsBreak);
}

TEST_F(UIRepairTest, WrongParametersAreLoggedAndNothingIsKept) {
  BuildTwo(1);
  world->Step(1.0 / 30);
  UIRepair* w = world->CreateObject("UIRepair")->AddComponent<UIRepair>();
  w->Init({std::any(std::string("car")), std::any(90)});
  EXPECT_TRUE(log.Contains("UIRepair: expected"));
  EXPECT_FALSE(w->equipment);
}

}  // namespace
}  // namespace GF::groundtest
