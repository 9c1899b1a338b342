// Widget tween shortcuts: they move widget values with the frame and die with the widget.
#include <gtest/gtest.h>

#include "engine/core/tween.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_tweens.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// Runs the widget tween shortcuts against a real canvas by stepping the world a fixed number of
// frames, then compares the widget values with linear interpolation worked out by hand. Linear
// easing is set on each tween so that the midpoints are easy to predict.
class UiTweensTest : public UiFixture {
 public:
  UiTweensTest() {
    canvas = MakeCanvas("Canvas");
    panel = MakeWidget("Panel", canvas, {0, 0}, {100, 100});
  }
  GameObject* canvas;
  GameObject* panel;
};

TEST_F(UiTweensTest, SlideFadeAndFillReachTheirEnds) {
  auto* rt = panel->GetComponent<RectTransform>();
  auto* group = panel->AddComponent<CanvasGroup>();
  auto* image = panel->GetComponent<Image>();
  image->SetFillAmount(0);
  UiTweens::AnchorPosX(*rt, -375, 0.5f).SetEase(Ease::Linear);
  UiTweens::Fade(*group, 0, 0.5f).SetEase(Ease::Linear);
  UiTweens::FillAmount(*image, 1, 0.5f).SetEase(Ease::Linear);
  // 5 frames of 0.05 s make 0.25 s, half of the 0.5 s duration: x is half of -375 and alpha is
  // halfway from 1 to 0.
  world.RunFrames(5, 0.05);
  EXPECT_NEAR(rt->AnchoredPosition().x, -187.5f, 1.0f);
  EXPECT_NEAR(group->alpha, 0.5f, 0.01f);
  // 0.75 s in total, past the end, so the values must stop exactly on their targets.
  world.RunFrames(10, 0.05);
  EXPECT_FLOAT_EQ(rt->AnchoredPosition().x, -375);
  EXPECT_TRUE(Approx(panel->transform().Position(), {0, 667, 0})) << "the Transform follows the anchored position";
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FLOAT_EQ(image->FillAmount(), 1);
}

TEST_F(UiTweensTest, TypingKeepsTagsWholeAndTheTweenDiesWithItsWidget) {
  auto* text = MakeWidget("Label", canvas, {0, 0}, {100, 40}, false)->AddComponent<Text>();
  // The 4 is the duration in seconds for four visible characters; the colour tags take no typing
  // time.
  UiTweens::Type(*text, "<color=#ff0000>ab</color>cd", 4).SetEase(Ease::Linear);
  world.RunFrames(3, 1.0 / 3);  // one second: one character of four
  EXPECT_EQ(text->PlainText(), "a");
  GameObject::Destroy(&text->gameObject());
  world.RunFrames(30, 0.1);  // nothing left to type into
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

}  // namespace
}  // namespace eng::testing
