// The tutorial window's first slice: what it was opened with, the end of a registration, and
// the guide student's place.
#include "tutorial/ui_guide.hpp"

#include <gtest/gtest.h>

#include "data/store/stored_keys.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/media/asset_manager.hpp"
#include "simulation/events/god_man.hpp"
#include "simulation/events/god_man_spine.hpp"
#include "simulation/state_fixture.hpp"
#include "simulation/students/student.hpp"
#include "tutorial/register_tutorial.hpp"
#include "windows/register_windows.hpp"
#include "windows/ui_get_money.hpp"

namespace GF {
namespace {

class GuideWindow : public statetest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    RegisterTutorialComponents();
    LoadState();
    guide = world->CreateObject("UIGuide")->AddComponent<UIGuide>();
  }
  UIGuide* guide = nullptr;
};

TEST_F(GuideWindow, KeepsItsTypeAndTargetAndHearsTheEndOfARegistration) {
  eng::GameObject* car = world->CreateObject("car");
  guide->Init({std::any(3), std::any(car)});
  EXPECT_EQ(guide->type, 3);
  EXPECT_EQ(guide->obj.Get(), car);
  guide->Init({std::any(6), std::any()});
  EXPECT_EQ(guide->type, 6);
  EXPECT_FALSE(guide->obj) << "none";
  EXPECT_FALSE(guide->registrComplete);
  Send(MSG::RegistrComplete, {});
  EXPECT_TRUE(guide->registrComplete);
}

TEST_F(GuideWindow, TheGuideStudentNeedsItsTemplate) {
  EXPECT_EQ(guide->CreateGuideStudent(), nullptr);
  EXPECT_TRUE(Logged("asset 'xueyuannan1_1' of bundle 'character' not found"));
  EXPECT_EQ(GameManager::Instance->fakeStudentCount, 0) << "no place taken for a student never made";
}

TEST_F(GuideWindow, TheGuideStudentIsBoundSentToRegistrationAndTakesItsPlace) {
  eng::RegisterNavComponents();
  AssetManager::Instance().InitWithRoot(std::string(GAME_TEST_DIR) + "/fixtures/AssetBundle/Android/");
  eng::GameObject* go = guide->CreateGuideStudent();
  ASSERT_NE(go, nullptr) << (logs.empty() ? "" : logs.back());
  Student* s = go->GetComponent<Student>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(go->transform().Parent(), &MapPoint::Instance->StudentNode->transform());
  EXPECT_EQ(go->transform().Position(), MapPoint::Instance->GuidePos->transform().Position());
  EXPECT_EQ(s->data.Id, "xueyuannan1_1");
  EXPECT_TRUE(s->isGuide);
  EXPECT_EQ(s->curState, State::Go2Registr);
  EXPECT_EQ(GameManager::Instance->fakeStudentCount, 1);
}

// Guide 50: the banner's tap moves the camera to the visitor, the visitor's opens its offer made
// free, and the claim is taken, so the visitor starts throwing.
TEST_F(GuideWindow, TheGodOfWealthGuideLeadsFromTheBannerToAFreeClaim) {
  RegisterWindowsComponents();
  GameManager::Instance->BuildGodMan();
  world->RunFrames(1);
  ASSERT_NE(GodMan::Current(), nullptr);
  guide->TapGodManBanner();  // no banner on this HUD: nothing
  guide->TapGodMan();
  world->RunFrames(1);
  UIGetMoney* offer = ui->GetUI<UIGetMoney>(EUITYPE::UIGetMoney);
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->isFree);
  guide->TapFreeClaim();
  world->RunFrames(1);
  EXPECT_EQ(GodMan::Current()->state(), GodMan::State::Do);
  EXPECT_TRUE(eng::StoredSettings::HasKey(StoredKeys::GodManGuide));
}

}  // namespace
}  // namespace GF
