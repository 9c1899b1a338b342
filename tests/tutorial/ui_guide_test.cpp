// The tutorial window's first slice: what it was opened with, the end of a registration, and
// the guide student's place.
#include "tutorial/ui_guide.hpp"

#include <gtest/gtest.h>

#include "simulation/state_fixture.hpp"
#include "tutorial/register_tutorial.hpp"

namespace GF {
namespace {

// Opens the guide window on a loaded game state and checks what Init stores, which message it
// hears and when it refuses to make a student. Each test starts with a window that has not been
// given a type.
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
  // A second Init replaces both values; an empty any clears the old target.
  guide->Init({std::any(6), std::any()});
  EXPECT_EQ(guide->type, 6);
  EXPECT_FALSE(guide->obj) << "none";
  EXPECT_FALSE(guide->registrComplete);
  Send(MSG::RegistrComplete, {});
  EXPECT_TRUE(guide->registrComplete);
}

TEST_F(GuideWindow, TheGuideStudentNeedsItsTemplate) {
  // The template is absent here, so creation fails and must leave the student count untouched.
  EXPECT_EQ(guide->CreateGuideStudent(), nullptr);
  EXPECT_TRUE(Logged("asset 'xueyuannan1_1' of bundle 'character' not found"));
  EXPECT_EQ(GameManager::Instance->fakeStudentCount, 0) << "no place taken for a student never made";
}

}  // namespace
}  // namespace GF
