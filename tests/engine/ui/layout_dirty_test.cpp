// Layout follows its inputs: each kind of change marks its tree dirty, the frame lays it out
// again, a read of a rectangle on a dirty tree lays it out first, and a tree nobody touches
// is left alone.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/grid_layout_group.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// A column of A (100 x 50), Hidden (100 x 60, inactive) and B (120 x 70) in a 300 x 400 group
// at the screen centre (top edge 867, left edge 225), plus a spare widget outside the group.
// The group's fitter starts switched off.
class LayoutTree : public UiFixture {
 public:
  LayoutTree() {
    canvas = MakeCanvas("Canvas");
    group = MakeWidget("Group", canvas, {0, 0}, {300, 400}, false);
    column = group->AddComponent<VerticalLayoutGroup>();
    fitter = group->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = FitMode::PreferredSize;
    fitter->SetEnabled(false);
    a = MakeWidget("A", group, {0, 0}, {100, 50});
    hidden = MakeWidget("Hidden", group, {0, 0}, {100, 60});
    hidden->SetActive(false);
    b = MakeWidget("B", group, {0, 0}, {120, 70});
    spare = MakeWidget("Spare", canvas, {0, -500}, {100, 30});
    Settle();
  }

  UiSystem& Ui() { return world.Service<UiSystem>(); }
  void Settle() { world.RunFrames(3); }
  static float Top(GameObject* go) {
    const UiRect r = go->GetComponent<RectTransform>()->WorldBounds();
    return r.y + r.height;
  }
  static float Left(GameObject* go) { return go->GetComponent<RectTransform>()->WorldBounds().x; }

  GameObject* canvas;
  GameObject* group;
  VerticalLayoutGroup* column;
  ContentSizeFitter* fitter;
  GameObject *a, *hidden, *b, *spare;
};

struct ChangeCase {
  std::string name;
  std::function<void(LayoutTree&)> change;
  std::function<void(LayoutTree&)> expect;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class LayoutChangeTest : public LayoutTree, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(LayoutChangeTest, IsLaidOutByTheNextFrameAndThenLeftAlone) {
  const ChangeCase& c = GetParam();
  const int64_t before = Ui().RebuildCount();
  c.change(*this);
  world.Step(1.0 / 30);
  EXPECT_GT(Ui().RebuildCount(), before) << "the frame did not lay the tree out";
  c.expect(*this);
  Settle();
  const int64_t settled = Ui().RebuildCount();
  Settle();
  EXPECT_EQ(Ui().RebuildCount(), settled);
}

RectTransform& Rt(GameObject* go) { return *go->GetComponent<RectTransform>(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutChangeTest,
    ::testing::Values(
        ChangeCase{"SizeChange", [](LayoutTree& t) { Rt(t.a).SetSizeDelta({100, 80}); },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Top(t.b), 867 - 80, 1e-3); }},
        // Stretched across the canvas the group is 750 + 300 wide: its left edge is at -150.
        ChangeCase{"AnchorChange", [](LayoutTree& t) { Rt(t.group).SetAnchors({0, 0.5f}, {1, 0.5f}); },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Left(t.a), -150, 1e-3); }},
        ChangeCase{"ChildActivated", [](LayoutTree& t) { t.hidden->SetActive(true); },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Top(t.b), 867 - 50 - 60, 1e-3); }},
        ChangeCase{"ChildDeactivated", [](LayoutTree& t) { t.a->SetActive(false); },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Top(t.b), 867, 1e-3); }},
        ChangeCase{"ChildReordered", [](LayoutTree& t) { t.b->transform().SetAsFirstSibling(); },
                   [](LayoutTree& t) {
                     EXPECT_NEAR(LayoutTree::Top(t.b), 867, 1e-3);
                     EXPECT_NEAR(LayoutTree::Top(t.a), 867 - 70, 1e-3);
                   }},
        ChangeCase{"ReparentedIntoTheGroup",
                   [](LayoutTree& t) { t.spare->transform().SetParent(&t.group->transform(), false); },
                   [](LayoutTree& t) {
                     EXPECT_NEAR(LayoutTree::Top(t.spare), 867 - 50 - 70, 1e-3);
                     EXPECT_NEAR(LayoutTree::Left(t.spare), 225, 1e-3);
                   }},
        ChangeCase{"ReparentedOutOfTheGroup",
                   [](LayoutTree& t) { t.a->transform().SetParent(&t.canvas->transform(), false); },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Top(t.b), 867, 1e-3); }},
        ChangeCase{"ChildDestroyed", [](LayoutTree& t) { GameObject::Destroy(t.a); },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Top(t.b), 867, 1e-3); }},
        ChangeCase{"GroupSettingWritten", [](LayoutTree& t) { t.column->spacing = 10; },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Top(t.b), 867 - 50 - 10, 1e-3); }},
        // The fitted column is 120 high around the group's centre (667): its top is at 727.
        ChangeCase{"FitterSwitchedOn", [](LayoutTree& t) { t.fitter->SetEnabled(true); },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Top(t.a), 727, 1e-3); }},
        // Placed by the group, A is anchored at the group's top-left corner.
        ChangeCase{"GroupSwitchedOffThenChildMoved",
                   [](LayoutTree& t) {
                     t.column->SetEnabled(false);
                     Rt(t.a).SetAnchoredPosition({50, -25});
                     Rt(t.b).SetAnchoredPosition({60, -35});
                   },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Top(t.b), 867, 1e-3); }},
        ChangeCase{"ChildMovedByHand", [](LayoutTree& t) { t.a->transform().SetLocalPosition({40, -300, 0}); },
                   [](LayoutTree& t) {
                     EXPECT_NEAR(LayoutTree::Top(t.a), 867, 1e-3);
                     EXPECT_NEAR(LayoutTree::Left(t.a), 225, 1e-3);
                   }},
        ChangeCase{"ScreenResized", [](LayoutTree&) { Screen::SetSize(750, 1500); },
                   [](LayoutTree& t) { EXPECT_NEAR(LayoutTree::Top(t.a), UiSpace::Size().y / 2 + 200, 1e-3); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST_F(LayoutTree, AnUntouchedTreeIsNotLaidOutAgain) {
  const int64_t before = Ui().RebuildCount();
  world.RunFrames(20);
  // Reading rectangles, hit tests, a press and a text change leave the layout as it is.
  EXPECT_NEAR(Top(b), 867 - 50, 1e-3);
  a->AddComponent<Button>();
  EXPECT_TRUE(ui.CanPress("Canvas/Group/A").Ok()) << ui.CanPress("Canvas/Group/A").reason;
  b->AddComponent<Text>();
  world.RunFrames(1);
  const int64_t afterAdd = Ui().RebuildCount();
  b->GetComponent<Text>()->text = "changed";
  world.RunFrames(5);
  EXPECT_EQ(Ui().RebuildCount(), afterAdd);
  EXPECT_EQ(afterAdd, before);
}

TEST_F(LayoutTree, ReadingARectangleOfADirtyTreeLaysOutThatTreeFirst) {
  GameObject* other = MakeCanvas("Other", 1);
  GameObject* lone = MakeWidget("Lone", other, {0, 0}, {10, 10});
  Settle();
  a->GetComponent<RectTransform>()->SetSizeDelta({100, 80});
  const int64_t before = Ui().RebuildCount();
  // The other canvas is clean: reading there lays out nothing.
  EXPECT_NEAR(lone->GetComponent<RectTransform>()->WorldCenter().y, 667, 1e-3);
  EXPECT_EQ(Ui().RebuildCount(), before);
  // Without a frame, the read sees B pushed down by A's new height.
  EXPECT_NEAR(Top(b), 867 - 80, 1e-3);
  EXPECT_EQ(Ui().RebuildCount(), before + 1);
  EXPECT_NEAR(b->transform().Position().y, 867 - 80 - 35, 1e-3);
}

TEST_F(LayoutTree, AChainOfFittersSettlesAndThenStops) {
  // The column stretches the row to 300 only after the row's fitter has measured its grid at
  // the old width (one column of seven cells); the next pass counts three columns.
  column->childControlWidth = true;
  GameObject* row = MakeWidget("Row", group, {0, 0}, {10, 10}, false);
  auto* grid = row->AddComponent<GridLayoutGroup>();
  grid->cellSize = {90, 90};
  grid->spacing = {15, 0};
  row->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 7; ++i) MakeWidget("Cell" + std::to_string(i), row, {0, 0}, {1, 1});
  Settle();
  EXPECT_NEAR(Rt(row).Size().x, 300, 1e-3);
  EXPECT_NEAR(Rt(row).Size().y, 3 * 90, 1e-3);
  const int64_t settled = Ui().RebuildCount();
  Settle();
  EXPECT_EQ(Ui().RebuildCount(), settled);
}

}  // namespace
}  // namespace eng::testing
