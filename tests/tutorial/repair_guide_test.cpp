// The guide window's repair guide: it stores the flag that releases a subject-two car's held
// repair, so a headless run never keeps its first repair waiting.
#include <gtest/gtest.h>

#include "../grounds/car_fixture.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/platform/stored_settings.hpp"
#include "tutorial/ui_guide.hpp"

namespace GF::groundtest {
namespace {

TEST_F(CarGroundTest, TheRepairGuideReleasesTheHeldRepair) {
  eng::StoredSettings::DeleteKey(StoredKeys::GuideRepair);
  BuildTwo(1);
  world->Step(1.0 / 30);
  car[0]->ToBreak();
  car[0]->Repairing(5, nullptr);
  RunFor(10);
  ASSERT_TRUE(car[0]->breakInfo.IsBreak) << "held for the guide";
  UIGuide* guide = world->CreateObject("UIGuide")->AddComponent<UIGuide>();
  guide->Init({std::any(5), std::any(&car[0]->gameObject())});
  RunFor(0.2);
  EXPECT_TRUE(eng::StoredSettings::HasKey(StoredKeys::GuideRepair));
  ASSERT_TRUE(RunUntil([&] { return !car[0]->breakInfo.IsBreak; }, 6)) << "the ring ran its full time";
}

}  // namespace
}  // namespace GF::groundtest
