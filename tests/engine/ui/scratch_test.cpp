// The scratch-off image: erased fraction, progress reports and reset.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/scratch_image.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

class ScratchTest : public UiFixture {
 public:
  ScratchTest() {
    canvas = MakeCanvas("Canvas");
    // 200 x 100 at the centre, a 20 x 10 grid of 10-unit cells.
    card = MakeWidget("Card", canvas, {0, 0}, {200, 100}, false)->AddComponent<ScratchImage>();
    card->SetGrid(20, 10);
    card->brushRadius = 12;
    card->onEraseProgress.AddListener([this](float f) { reports.push_back(f); });
  }
  GameObject* canvas;
  ScratchImage* card;
  std::vector<float> reports;
};

TEST_F(ScratchTest, AStrokeErasesABandAndReportsRisingFractions) {
  ASSERT_TRUE(ui.Scratch("Canvas/Card", {0, 0.5f}, {1, 0.5f}));
  // The brush (radius 12) along the middle reaches the centres of the two middle rows
  // (5 units off) and not those of the next rows (15 units off).
  EXPECT_NEAR(card->ErasedFraction(), 2.0f / 10.0f, 1e-4);
  EXPECT_TRUE(card->IsErased(0, 4));
  EXPECT_TRUE(card->IsErased(19, 5));
  EXPECT_FALSE(card->IsErased(10, 3));
  ASSERT_FALSE(reports.empty());
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i], reports[i - 1]);
  EXPECT_FLOAT_EQ(reports.back(), card->ErasedFraction());

  // Going over the same band again erases nothing new and reports nothing.
  reports.clear();
  ASSERT_TRUE(ui.Scratch("Canvas/Card", {1, 0.5f}, {0, 0.5f}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ScratchTest, ScratchingEverythingReachesOneAndResetRestoresTheCovering) {
  ASSERT_TRUE(ui.ScratchAll("Canvas/Card"));
  EXPECT_FLOAT_EQ(card->ErasedFraction(), 1.0f);
  reports.clear();
  card->Reset();
  EXPECT_FLOAT_EQ(card->ErasedFraction(), 0.0f);
  EXPECT_FALSE(card->IsErased(0, 0));
  EXPECT_TRUE(reports.empty()) << "a reset is not progress";
  card->EraseAt(UiSpace::ScreenToUi({375, 667}));
  EXPECT_GT(card->ErasedFraction(), 0.0f);
}

TEST_F(ScratchTest, ScaledCardErasesInItsOwnUnits) {
  card->transform().SetLocalScale({2, 2, 1});  // now 400 x 200 on screen
  ASSERT_TRUE(ui.Scratch("Canvas/Card", {0, 0.5f}, {1, 0.5f}));
  EXPECT_NEAR(card->ErasedFraction(), 0.2f, 1e-4);
}

TEST_F(ScratchTest, CardWithoutABrushErasesNothingAndTheDriverSaysWhy) {
  card->brushRadius = 0;
  const PressResult r = ui.ScratchAll("Canvas/Card");
  EXPECT_EQ(r.refusal, Refusal::NotReachable);
  EXPECT_NE(r.reason.find("brush"), std::string::npos) << r.reason;
  ASSERT_TRUE(ui.Scratch("Canvas/Card", {0, 0.5f}, {1, 0.5f}));
  EXPECT_FLOAT_EQ(card->ErasedFraction(), 0.0f);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ScratchTest, StrokeFromFarOffTheCardErasesWhatItCrossesAndNothingElse) {
  card->EraseStroke({-1e6f, 667}, {1e6f, 667});
  EXPECT_NEAR(card->ErasedFraction(), 0.2f, 1e-4) << "the two middle rows";
  reports.clear();
  card->EraseStroke({-1e6f, 900}, {1e6f, 900});  // well above the card
  card->EraseStroke({275, 2000}, {275, 1000});   // straight down, stopping above it
  EXPECT_TRUE(reports.empty());
  // Only the end inside the card: the left half of the top row.
  card->EraseStroke({-1e6f, 712}, {375, 712});
  EXPECT_TRUE(card->IsErased(0, 9));
  EXPECT_TRUE(card->IsErased(9, 9));
  EXPECT_FALSE(card->IsErased(11, 9));
}

TEST_F(ScratchTest, NonInteractableCardIsRefusedAndStaysCovered) {
  canvas->AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_EQ(ui.ScratchAll("Canvas/Card").refusal, Refusal::NotInteractable);
  ui.TouchBegin(0, {300, 667});
  ui.TouchMove(0, {450, 667});
  ui.TouchEnd(0, {450, 667});
  EXPECT_FLOAT_EQ(card->ErasedFraction(), 0.0f);
}

}  // namespace
}  // namespace eng::testing
