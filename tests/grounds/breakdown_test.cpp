// Breakdowns and repairs of the practice cars: the check cycle's pace and cap, the stored record,
// a car restored broken, bad stored records, the maintainers' jobs, time and pay, the subject-two
// ring held for the repair guide, and a maintainer replaced on its way or mid-repair.
#include "grounds/breakdown/garage.hpp"

#include <gtest/gtest.h>

#include "car_fixture.hpp"
#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/renderer.hpp"

namespace GF::groundtest {
namespace {

// Fixture for breakdown tests on the car grounds. A test builds a ground and usually a garage,
// dresses the cars with the parts their code looks up, steps the world once so everything starts,
// then breaks a car through the check cycle or by calling ToBreak and Break. The outcome is read
// from the car's breakInfo, isWaitingRepair and isRepairing, the manager's BreakCarCount and the
// stored record.
class BreakdownTest : public CarGroundTest {
 protected:
  void SetUp() override {
    CarGroundTest::SetUp();
    // A fixed seed makes the random draws repeat from run to run.
    eng::Random::SetSeed(112);
    SetChance(100);
    // The repair guide was done: rings run at once unless a test says otherwise.
    eng::StoredSettings::SetInt(StoredKeys::GuideRepair, 1);
  }
  // Replaces the whole table with row 5 alone, whose Parameter1 is the breakdown chance in
  // percent: 100 breaks a car at its first roll, 0 never does.
  static void SetChance(float p) {
    auto& rows = DataManager::Instance().adsParameters;
    rows.clear();
    AdsParameter r;
    r.Id = 5;
    r.Parameter1 = p;
    rows.push_back(r);
  }
  // A car of the ground with the indicator's parts and the broken models.
  void Dress(PracticeCar* c) {
    eng::GameObject* holder = Point("parts", {});
    holder->transform().SetParent(&c->objEmoji->transform(), false);
    // The order matters: Fill reads child 1 (ring) and Countdown child 3 (time) of the holder,
    // which must itself be the first child of objEmoji.
    for (const char* n : {"icon", "ring", "wrench", "time"}) {
      eng::GameObject* p = Point(n, {});
      p->transform().SetParent(&holder->transform(), false);
      if (std::string(n) == "ring") p->AddComponent<eng::SpriteRenderer>();
      if (std::string(n) == "time") p->AddComponent<eng::TextMesh>();
    }
    // Hidden at first, so a test that finds the indicator active knows the car's own code showed
    // it.
    c->objEmoji->SetActive(false);
    eng::GameObject* broken = Point("objBreakCar", {});
    broken->transform().SetParent(&c->transform(), false);
    for (int i = 0; i < 5; ++i) Point("broken", {})->transform().SetParent(&broken->transform(), false);
    broken->SetActive(false);
    c->objBreakCar = broken;
  }
  // The ring's fill in degrees: 360 is full, 180 means half of the repair time is left.
  float Fill(PracticeCar* c) {
    auto* r = c->objEmoji->transform().GetChild(0)->GetChild(1)->gameObject().GetComponent<eng::Renderer>();
    return r->material().GetFloat(eng::Renderer::kFill);
  }
  std::string Countdown(PracticeCar* c) {
    return c->objEmoji->transform().GetChild(0)->GetChild(3)->gameObject().GetComponent<eng::TextMesh>()->text();
  }
  // Seconds from the start of a check cycle to the breakdown; -1 when none within `within`.
  double TimeToBreak(PracticeCar* c, double within) {
    const double t0 = world->clock().time;
    c->StartBreakCheck();
    // The 1/50 s step keeps the measured time well within the 0.05 s the caller allows.
    if (!RunUntil([&] { return c->breakInfo.IsBreak; }, within, 1.0 / 50)) return -1;
    return world->clock().time - t0;
  }
};

// Each row changes one condition of the cycle. With wudiTime at 5 the roll comes after 9 s instead
// of 8 and wudiTime drops to 4; with three breakdowns counted a fourth is allowed, with four none.
TEST_F(BreakdownTest, ChecksRollEveryEightSecondsNineAfterARepairAndStopAtTheCap) {
  struct Case {
    const char* name;
    float chance;
    bool garage;
    float wudi;
    int countBefore;
    double expected;  // -1: never
  } cases[] = {
      {"sure breakdown", 100, true, 0, 0, 8},
      {"never by chance", 0, true, 0, 0, -1},
      {"no garage, no rolls", 100, false, 0, 0, -1},
      {"slowed after a repair", 100, true, 5, 0, 9},
      {"three counted: one more", 100, true, 0, 3, 8},
      {"four counted: checks end", 100, true, 0, 4, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Rebuilds the world for each row, so no car, count or stored record carries over. SetUp puts
    // the chance back to 100, hence the row's own chance is set after it.
    TearDown();
    SetUp();
    SetChance(k.chance);
    BuildTwo(1);
    BuildGarage(k.garage ? 1 : 0);
    Dress(car[0]);
    world->Step(1.0 / 30);
    manager->BreakCarCount = k.countBefore;
    car[0]->wudiTime = k.wudi;
    // 40 s leaves room for several 8-second rolls, so a result of -1 means that none broke the
    // car, not that the first was merely late.
    const double t = TimeToBreak(car[0], 40);
    EXPECT_NEAR(t, k.expected, 0.05);
    if (k.expected < 0) continue;
    EXPECT_EQ(manager->BreakCarCount, k.countBefore + 1);
    EXPECT_FLOAT_EQ(car[0]->wudiTime, k.wudi > 0 ? k.wudi - 1 : 0);
    const int kind = static_cast<int>(car[0]->breakInfo.breadType);
    ASSERT_TRUE(kind >= 0 && kind <= 4);
    // The record is stored under a key made from the equipment's GUID, with the kind as a plain
    // number.
    EXPECT_EQ(eng::StoredSettings::GetString(StoredKeys::EquipmentCar(Eq(car[0])->GUID)),
              "{\"IsBreak\":true,\"breadType\":" + std::to_string(kind) + "}");
    EXPECT_TRUE(car[0]->objEmoji->ActiveSelf()) << "the indicator rides along";
    EXPECT_FLOAT_EQ(Fill(car[0]), 360);
    EXPECT_TRUE(eng::StoredSettings::HasKey(StoredKeys::CarGuide));
  }
}

TEST_F(BreakdownTest, WithoutItsAdvertRowNoCarBreaksByChanceAndTheFileIsNamed) {
  DataManager::Instance().adsParameters.clear();
  BuildTwo(1);
  BuildGarage();
  Dress(car[0]);
  world->Step(1.0 / 30);
  // The run spans three 8-second checks, yet the missing row may be logged only once.
  EXPECT_LT(TimeToBreak(car[0], 30), 0);
  EXPECT_EQ(log.Count("GameData/AdsParameter.json: no row 5"), 1u);
}

TEST_F(BreakdownTest, ASubjectThreeCarBrokenOnItsDriveIsTakenOnceItsCoachIsBack) {
  BuildThree(1);
  Dress(three[0]);
  Maintainer* m = BuildGarage();
  world->Step(1.0 / 30);
  Student* s = ArriveThree();
  // The pole at work shows that the car is out on its drive, which is when the flag has to be set.
  ASSERT_TRUE(RunUntil([&] { return Eq(pole)->IsWork; }, 60));
  three[0]->ToBreak();  // flagged mid-drive
  ASSERT_TRUE(WaitState(s, State::SubjectThreeComplete, 200));
  ASSERT_TRUE(RunUntil([&] { return three[0]->isRepairing; }, 60)) << "the maintainer came after the coach";
  EXPECT_TRUE(m->isWork);
}

TEST_F(BreakdownTest, AMaintainerWalkingHomeTakesAJobFoundOnTheWay) {
  BuildTwo(2);
  for (SubjectTwo_Car* c : car) Dress(c);
  Maintainer* m = BuildGarage();
  world->Step(1.0 / 30);
  RunFor(1);
  car[0]->ToBreak();
  car[0]->Break();
  // 200 s covers the walk and the 120 s repair of a level 1 chair without buffs.
  ASSERT_TRUE(RunUntil([&] { return !car[0]->breakInfo.IsBreak; }, 200));
  EXPECT_TRUE(m->isOutSide) << "on its way home";
  car[1]->ToBreak();  // parked and flagged: no call to the maintainers
  ASSERT_TRUE(RunUntil([&] { return car[1]->isRepairing; }, 60)) << "taken on arriving home";
}

TEST_F(BreakdownTest, ACarStoredBrokenIsShownBrokenAndItsRepairTakesTheCountBelowZero) {
  // Stored before the first step, because the car reads its record when it starts. The fixture
  // names the first car che0, which gives the key.
  eng::StoredSettings::SetString(StoredKeys::EquipmentCar("che0"), "{\"IsBreak\":true,\"breadType\":2}");
  BuildTwo(1);
  Dress(car[0]);
  Maintainer* m = BuildGarage();
  world->Step(1.0 / 30);
  EXPECT_TRUE(car[0]->breakInfo.IsBreak);
  EXPECT_EQ(manager->BreakCarCount, 0) << "not counted";
  EXPECT_FALSE(Eq(car[0])->ObjCur->ActiveSelf());
  EXPECT_TRUE(car[0]->objBreakCar->transform().GetChild(0)->gameObject().ActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return car[0]->isRepairing; }, 30)) << "the maintainer came";
  EXPECT_TRUE(m->isWork);
  ASSERT_TRUE(RunUntil([&] { return !car[0]->breakInfo.IsBreak; }, 200));
  // ToBreak would have counted the car, but a restored one is not counted, so the repair's
  // decrement takes 0 to -1.
  EXPECT_EQ(manager->BreakCarCount, -1);
  EXPECT_FLOAT_EQ(car[0]->wudiTime, 180);
  EXPECT_TRUE(Eq(car[0])->ObjCur->ActiveSelf());
  // A repaired car stores kind 5, outside the 0 to 4 of real breakdowns.
  EXPECT_EQ(eng::StoredSettings::GetString(StoredKeys::EquipmentCar("che0")), "{\"IsBreak\":false,\"breadType\":5}");
}

TEST_F(BreakdownTest, BadStoredRecordsAreLoggedByKey) {
  // Unreadable text or a missing field leaves the car whole; an unknown kind keeps it broken but
  // falls back to repair01.
  struct Case {
    const char* text;
    bool broken;
    const char* log;
  } cases[] = {
      {"not json", false, "che0Car"},
      {"{\"IsBreak\":true}", false, "che0Car"},
      {"{\"IsBreak\":true,\"breadType\":7}", true, "kind 7"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    TearDown();
    SetUp();
    // Cleared after SetUp, so the log check sees only what this record causes.
    log.Clear();
    eng::StoredSettings::SetString(StoredKeys::EquipmentCar("che0"), k.text);
    BuildTwo(1);
    Dress(car[0]);
    world->Step(1.0 / 30);
    EXPECT_EQ(car[0]->breakInfo.IsBreak, k.broken);
    if (k.broken) {
      EXPECT_EQ(car[0]->breakInfo.breadType, BreadType::repair01) << "repairable";
    }
    EXPECT_TRUE(log.Contains(k.log));
    EXPECT_EQ(eng::StoredSettings::GetString(StoredKeys::EquipmentCar("che0")), k.text) << "kept until repaired";
  }
}

TEST_F(BreakdownTest, RepairTimeAndPayFollowTheChairTheGarageAndTheBuffs) {
  BuildTwo(1);
  Maintainer* m = BuildGarage(1, {{13, 25, ""}, {14, 10, ""}});
  world->Step(1.0 / 30);
  // The chair's level 1 entry 8:120 gives 120 s, and buff 13 takes off 25 %: 120 x 0.75 = 90.
  EXPECT_FLOAT_EQ(m->RepairTime(), 90) << "chair 120 s less 25 %";
  manager->SetStarCount(3);
  // Read after the star count is set, so the difference below is the pay alone: 319, or 1.45 times
  // the MinGain of 220.
  const float money = manager->Money();
  m->PlayMoneyEffect();
  EXPECT_FLOAT_EQ(garage->MinGain, 220);
  EXPECT_NEAR(manager->Money() - money, 319, 1e-3);
  EXPECT_TRUE(m->isOutSide);
}

TEST_F(BreakdownTest, TwoBreakdownsApartAndTwoMaintainersShareTheJobs) {
  BuildTwo(2);
  for (SubjectTwo_Car* c : car) Dress(c);
  Maintainer* first = BuildGarage();
  Maintainer* second = HireMaintainer(&chair->gameObject());
  world->Step(1.0 / 30);
  RunFor(1);
  car[0]->ToBreak();
  car[0]->Break();
  RunFor(0.1);
  car[1]->ToBreak();
  car[1]->Break();
  // Time for both calls to be answered before the flags are read.
  RunFor(0.7);
  EXPECT_TRUE(car[0]->isWaitingRepair);
  EXPECT_TRUE(car[1]->isWaitingRepair);
  EXPECT_TRUE(first->isWork && second->isWork) << "one car each";
  EXPECT_NE(first->_Car2.Get(), second->_Car2.Get());
  ASSERT_TRUE(RunUntil([&] { return !car[0]->breakInfo.IsBreak && !car[1]->breakInfo.IsBreak; }, 200));
  // Each ToBreak added one and each repair took one away.
  EXPECT_EQ(manager->BreakCarCount, 0);
  ASSERT_TRUE(RunUntil([&] { return !first->isOutSide && !second->isOutSide; }, 60)) << "both went home";
}

TEST_F(BreakdownTest, OneMaintainerRepairsTwoBreakdownsTakenApartInTurn) {
  BuildTwo(2);
  for (SubjectTwo_Car* c : car) Dress(c);
  Maintainer* m = BuildGarage();
  world->Step(1.0 / 30);
  RunFor(1);
  car[0]->ToBreak();
  car[0]->Break();
  RunFor(0.1);
  car[1]->ToBreak();
  car[1]->Break();
  RunFor(0.7);
  // The second call found the maintainer busy; the second car must still be taken after the first.
  EXPECT_EQ(m->_Car2.Get(), car[0]);
  EXPECT_TRUE(car[0]->isWaitingRepair);
  // Broken but not waiting: no maintainer has been assigned to it yet.
  EXPECT_FALSE(car[1]->isWaitingRepair);
  ASSERT_TRUE(RunUntil([&] { return !car[0]->breakInfo.IsBreak; }, 200));
  EXPECT_TRUE(car[1]->breakInfo.IsBreak);
  ASSERT_TRUE(RunUntil([&] { return car[1]->isRepairing; }, 60)) << "the first repair's end took the next job";
  EXPECT_EQ(m->_Car2.Get(), car[1]);
  ASSERT_TRUE(RunUntil([&] { return !car[1]->breakInfo.IsBreak; }, 400));
  EXPECT_EQ(manager->BreakCarCount, 0);
  ASSERT_TRUE(RunUntil([&] { return !m->isOutSide && !m->isWork; }, 60)) << "home again";
}

TEST_F(BreakdownTest, ARepairCountsDownAndTheWindowOpensOnlyWhileItRuns) {
  BuildTwo(1);
  Dress(car[0]);
  car[0]->objEmoji->AddComponent<CarEmoji>();
  BuildGarage(1, {{13, 25, ""}});
  world->Step(1.0 / 30);
  car[0]->ToBreak();
  // A click on a car that is broken but has no repair running must not start one.
  car[0]->objEmoji->GetComponent<CarEmoji>()->OnMouseDown();
  EXPECT_FALSE(car[0]->isRepairing);
  car[0]->Break();
  ASSERT_TRUE(RunUntil([&] { return car[0]->isRepairing; }, 30));
  // 120 s less the 25 % of buff 13 is 90 s, shown as minutes and seconds.
  EXPECT_EQ(Countdown(car[0]), "01:30");
  EXPECT_FLOAT_EQ(car[0]->GetRepairTime(), 90);
  RunFor(45);
  // 45 of 90 s are gone, so half of the 360 degrees is left.
  EXPECT_NEAR(Fill(car[0]), 180, 2);
  car[0]->RepairByAds();
  EXPECT_FALSE(car[0]->breakInfo.IsBreak) << "finished at once";
  // A second decrement here would leave the count at -1 instead of 0.
  car[0]->RepairByAds();  // nothing runs now
  EXPECT_EQ(manager->BreakCarCount, 0);
}

TEST_F(BreakdownTest, TheSubjectTwoRingWaitsForTheRepairGuideAndAsksForItOnce) {
  // Undoes what SetUp stored, so the ring is held.
  eng::StoredSettings::DeleteKey(StoredKeys::GuideRepair);
  BuildTwo(1);
  Dress(car[0]);
  world->Step(1.0 / 30);
  car[0]->ToBreak();
  // Starts the repair directly, with no garage or maintainer, so only the ring's own timing is
  // tested.
  car[0]->Repairing(10, nullptr);
  // Longer than the 10 s repair, which would have ended by now if the ring were not held.
  RunFor(12);
  EXPECT_TRUE(car[0]->breakInfo.IsBreak) << "held";
  EXPECT_FLOAT_EQ(Fill(car[0]), 360);
  car[0]->RepairByAds();
  EXPECT_TRUE(car[0]->breakInfo.IsBreak) << "no ring to finish";
  eng::StoredSettings::SetInt(StoredKeys::GuideRepair, 1);
  RunFor(5.1);
  // 5.1 of 10 s leave about 176 degrees, within the 8 allowed. Had the held 12 s counted, the
  // repair would already be over.
  EXPECT_NEAR(Fill(car[0]), 180, 8) << "the full time from the release";
  RunFor(5.1);
  EXPECT_FALSE(car[0]->breakInfo.IsBreak);
}

TEST_F(BreakdownTest, AReplacedMaintainerGivesItsCarBackToTheNext) {
  for (bool midRepair : {false, true}) {
    SCOPED_TRACE(midRepair ? "mid-repair" : "on the way");
    TearDown();
    SetUp();
    BuildTwo(1);
    Dress(car[0]);
    Maintainer* old = BuildGarage();
    world->Step(1.0 / 30);
    RunFor(1);
    car[0]->ToBreak();
    car[0]->Break();
    // Stops at the wanted stage: assigned and walking, or already repairing.
    ASSERT_TRUE(RunUntil([&] { return midRepair ? car[0]->isRepairing : car[0]->isWaitingRepair; }, 30));
    old->OnReplaced();
    old->Retire();
    // Both flags must clear while IsBreak stays set, or the next maintainer could not take the
    // car.
    EXPECT_FALSE(car[0]->isWaitingRepair);
    EXPECT_FALSE(car[0]->isRepairing);
    EXPECT_TRUE(car[0]->breakInfo.IsBreak);
    // Takes over the same chair, whose Staff now points to the new maintainer. Break is not called
    // again, so the newcomer has to find the waiting job itself.
    Maintainer* next = HireMaintainer(&chair->gameObject());
    ASSERT_TRUE(RunUntil([&] { return car[0]->isRepairing; }, 30)) << "the new one takes it";
    EXPECT_TRUE(next->isWork);
    ASSERT_TRUE(RunUntil([&] { return !car[0]->breakInfo.IsBreak; }, 200));
  }
}

}  // namespace
}  // namespace GF::groundtest
