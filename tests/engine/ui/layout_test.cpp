// Layout groups: padding, spacing, alignment, inactive children, grids and size fitting.
#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/grid_layout_group.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// Checks where layout groups and the size fitter put rectangles, and how large they make them. The
// fixture supplies one container of fixed size; a test adds a group component and children to it,
// in most cases rebuilds or steps a frame, and then compares world rectangles or preferred sizes.
// Expected positions are written as sums from the container's edges, so they depend on the canvas
// being 750 x 1334 with its centre at (375, 667).
class LayoutTest : public UiFixture {
 public:
  LayoutTest() {
    canvas = MakeCanvas("Canvas");
    // 300 x 400 at the screen centre: left 225, right 525, bottom 467, top 867.
    group = MakeWidget("Group", canvas, {0, 0}, {300, 400}, false);
  }
  // The order of the calls is the sibling order, and the groups place children in that order.
  GameObject* Child(const std::string& name, Vec2 size) { return MakeWidget(name, group, {0, 0}, size); }
  static UiRect Bounds(GameObject* go) { return go->GetComponent<RectTransform>()->WorldBounds(); }

  GameObject* canvas;
  GameObject* group;
};

// UiRect keeps its bottom edge in y, but layouts are worked out downwards, so callers give the top
// edge and it is compared with y + height.
void ExpectRect(const UiRect& r, float left, float top, float width, float height) {
  EXPECT_NEAR(r.x, left, 1e-3);
  EXPECT_NEAR(r.y + r.height, top, 1e-3);
  EXPECT_NEAR(r.width, width, 1e-3);
  EXPECT_NEAR(r.height, height, 1e-3);
}

TEST_F(LayoutTest, VerticalStacksActiveChildrenWithPaddingAndSpacing) {
  auto* v = group->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: A starts at 225 + 10 = 235 and 20 below the top, and
  // the preferred height adds 20 above and 5 below.
  v->padding = {10, 10, 20, 5};
  v->spacing = 8;
  GameObject* a = Child("A", {100, 50});
  GameObject* hidden = Child("Hidden", {100, 60});
  GameObject* b = Child("B", {120, 70});
  // An inactive child takes neither its height nor a spacing, so B's top is 867 - 78 = 789 and not
  // a further 60 + 8 down.
  hidden->SetActive(false);
  v->Rebuild();
  ExpectRect(Bounds(a), 235, 867 - 20, 100, 50);
  ExpectRect(Bounds(b), 235, 867 - 20 - 50 - 8, 120, 70);
  EXPECT_NEAR(v->PreferredSize().y, 20 + 50 + 8 + 70 + 5, 1e-3);
  EXPECT_NEAR(v->PreferredSize().x, 10 + 120 + 10, 1e-3);

  // Showing the hidden child and rebuilding at once makes room for it.
  hidden->SetActive(true);
  LayoutRebuilder::ForceRebuildLayoutImmediate(*group->GetComponent<RectTransform>());
  ExpectRect(Bounds(hidden), 235, 867 - 20 - 50 - 8, 100, 60);
  ExpectRect(Bounds(b), 235, 867 - 20 - 50 - 8 - 60 - 8, 120, 70);
}

TEST_F(LayoutTest, AlignmentPlacesTheBlockAndEachChild) {
  auto* v = group->AddComponent<VerticalLayoutGroup>();
  v->childAlignment = TextAnchor::LowerRight;
  GameObject* a = Child("A", {100, 50});
  GameObject* b = Child("B", {50, 50});
  v->Rebuild();
  // The 100-high block sits on the bottom (467), each child against the right edge (525).
  ExpectRect(Bounds(a), 425, 467 + 100, 100, 50);
  // Each child is aligned by its own width: B starts at 525 - 50 = 475, not at A's left edge of
  // 425.
  ExpectRect(Bounds(b), 475, 467 + 50, 50, 50);

  v->childAlignment = TextAnchor::MiddleCenter;
  v->Rebuild();
  // The 100-high block is centred on 667, which puts its top at 717; A's left edge is 375 - 50 =
  // 325.
  ExpectRect(Bounds(a), 325, 667 + 50, 100, 50);
}

TEST_F(LayoutTest, HorizontalRowAndControlledHeight) {
  auto* h = group->AddComponent<HorizontalLayoutGroup>();
  h->padding = {5, 0, 10, 10};
  h->spacing = 4;
  // Only the height is controlled: 400 - 10 - 10 = 380 replaces the children's 20, while the
  // widths 60 and 30 stay.
  h->childControlHeight = true;
  GameObject* a = Child("A", {60, 20});
  Child("Off", {500, 20})->SetActive(false);
  GameObject* b = Child("B", {30, 20});
  h->Rebuild();
  ExpectRect(Bounds(a), 230, 857, 60, 380);
  ExpectRect(Bounds(b), 230 + 60 + 4, 857, 30, 380);
}

TEST_F(LayoutTest, ControlledWidthStretchesAcrossTheColumn) {
  auto* v = group->AddComponent<VerticalLayoutGroup>();
  v->padding = {20, 30, 0, 0};
  // The width becomes 300 - 20 - 30 = 250 in place of the child's 10. The uneven padding would
  // show a swap of left and right.
  v->childControlWidth = true;
  GameObject* a = Child("A", {10, 40});
  v->Rebuild();
  ExpectRect(Bounds(a), 245, 867, 250, 40);
}

TEST_F(LayoutTest, GridFillsRowsAndSkipsInactiveCells) {
  auto* g = group->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 80};
  g->spacing = {10, 5};
  g->constraint = GridConstraint::FixedColumnCount;
  // Three active children in two columns make two rows. C1 starts at 225 + 100 + 10 = 335, C2
  // drops by 80 + 5, and the cell size replaces the children's 1 x 1.
  g->constraintCount = 2;
  GameObject* c0 = Child("C0", {1, 1});
  Child("Off", {1, 1})->SetActive(false);
  GameObject* c1 = Child("C1", {1, 1});
  GameObject* c2 = Child("C2", {1, 1});
  g->Rebuild();
  ExpectRect(Bounds(c0), 225, 867, 100, 80);
  ExpectRect(Bounds(c1), 335, 867, 100, 80);
  ExpectRect(Bounds(c2), 225, 867 - 85, 100, 80);
  EXPECT_NEAR(g->PreferredSize().y, 80 + 5 + 80, 1e-3);
}

TEST_F(LayoutTest, FlexibleGridFitsColumnsToTheWidth) {
  auto* g = group->AddComponent<GridLayoutGroup>();
  g->cellSize = {90, 90};
  g->spacing = {15, 0};
  for (int i = 0; i < 7; ++i) Child("C" + std::to_string(i), {1, 1});
  // 90 + 15 + 90 + 15 + 90 = 300: exactly three columns fit.
  EXPECT_EQ(g->ColumnsFor(7), 3);
  // Seven cells in three columns need three rows, the last holding one cell.
  EXPECT_NEAR(g->PreferredSize().y, 3 * 90, 1e-3);
}

TEST_F(LayoutTest, FitterGrowsTheContentWithItsRowsEveryFrame) {
  auto* v = group->AddComponent<VerticalLayoutGroup>();
  v->spacing = 10;
  auto* fit = group->AddComponent<ContentSizeFitter>();
  // Only the vertical fit is set, so the width must stay 300 while the height goes from 40 + 10 +
  // 40 = 90 to 140.
  fit->verticalFit = FitMode::PreferredSize;
  Child("A", {100, 40});
  Child("B", {100, 40});
  world.Step(1.0 / 30);  // layout runs with the frame
  EXPECT_NEAR(group->GetComponent<RectTransform>()->Size().y, 90, 1e-3);
  EXPECT_NEAR(group->GetComponent<RectTransform>()->Size().x, 300, 1e-3);
  Child("C", {100, 40});
  world.Step(1.0 / 30);
  EXPECT_NEAR(group->GetComponent<RectTransform>()->Size().y, 140, 1e-3);
}

TEST_F(LayoutTest, NestedGroupsReportTheirPreferredLength) {
  auto* outer = group->AddComponent<VerticalLayoutGroup>();
  // The row's own height of 10 gives way to its preferred 5 + 60 + 5 = 70. The outer group counts
  // that in its own preferred height, and the fitter beside it applies the result within the same
  // Rebuild call.
  outer->childControlHeight = true;
  GameObject* row = Child("Row", {300, 10});
  row->AddComponent<HorizontalLayoutGroup>()->padding = {0, 0, 5, 5};
  MakeWidget("Cell", row, {0, 0}, {50, 60});
  auto* fit = group->AddComponent<ContentSizeFitter>();
  fit->verticalFit = FitMode::PreferredSize;
  outer->Rebuild();
  EXPECT_NEAR(Bounds(row).height, 70, 1e-3);
  EXPECT_NEAR(group->GetComponent<RectTransform>()->Size().y, 70, 1e-3);
}

}  // namespace
}  // namespace eng::testing
