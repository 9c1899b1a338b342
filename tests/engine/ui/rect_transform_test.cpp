// Rectangles: anchors, pivots, moves of the Transform taken back, and the canvas covering the screen.
#include <gtest/gtest.h>

#include "engine/ui/layout_group.hpp"
#include "engine/ui/screen.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// Checks how a rectangle's anchors, pivot, size delta and anchored position turn into a place on
// screen, and how they follow changes made elsewhere. Widgets are built under one canvas, changed
// through the RectTransform, the Transform, the screen size or the tree, and read back. Two tables
// drive the parameterised tests, one for anchor arithmetic and one for changes of the tree's
// shape. Some results are read at once and others after a frame, because both kinds of read have
// to be right.
class RectTransformTest : public UiFixture {
 public:
  RectTransformTest() { canvas = MakeCanvas("Canvas"); }
  GameObject* canvas;
};

struct AnchorCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  // Left, bottom, width and height, in that order.
  UiRect expected;  // in UI space, with the canvas at 750 x 1334
};

// TEST_P needs the parameter interface as well as the fixture; GetParam comes from the former,
// canvas and MakeWidget from the latter.
class AnchorTest : public RectTransformTest, public ::testing::WithParamInterface<AnchorCase> {};

// GoogleTest finds this overload through the type's namespace and prints the case name on failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

TEST_P(AnchorTest, RectangleFollowsAnchorsPivotAndOffsets) {
  const AnchorCase& c = GetParam();
  GameObject* go = MakeWidget("W", canvas, {0, 0}, {10, 10}, false);
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetAnchors(c.anchorMin, c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->SetSizeDelta(c.sizeDelta);
  rt->SetAnchoredPosition(c.anchored);
  const UiRect r = rt->WorldBounds();
  EXPECT_NEAR(r.x, c.expected.x, 1e-3);
  EXPECT_NEAR(r.y, c.expected.y, 1e-3);
  EXPECT_NEAR(r.width, c.expected.width, 1e-3);
  EXPECT_NEAR(r.height, c.expected.height, 1e-3);
}

// On each axis the size is the anchor span times the parent's size, plus sizeDelta:
// StretchedWithMargins is 750 - 20 = 730 wide. The anchored position then moves the pivot from the
// anchor point: TopRightCorner has its right edge at 750 - 10 = 740 and its left at 640, its top
// at 1334 - 20 = 1314 and its bottom at 1264.
const AnchorCase kAnchorCases[] = {
    {"CentredBox", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {325, 642, 100, 50}},
    {"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {640, 1264, 100, 50}},
    {"BottomLeftPivotOffset", {0, 0}, {0, 0}, {0, 0}, {80, 40}, {5, 7}, {5, 7, 80, 40}},
    {"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {10, 20, 730, 1294}},
    {"TopBarFullWidth", {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, 0}, {0, 1214, 750, 120}},
    {"StretchedShiftedByPivot", {0, 0}, {1, 0}, {0, 0}, {-50, 100}, {25, 0}, {25, 0, 700, 100}},
};

// The returned string becomes part of the test's name, so case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Anchors, AnchorTest, ::testing::ValuesIn(kAnchorCases),
                         [](const ::testing::TestParamInfo<AnchorCase>& i) { return std::string(i.param.name); });

TEST_F(RectTransformTest, CanvasCoversTheScreenInReferenceUnits) {
  Screen::SetSize(1080, 1920);  // a taller phone than the reference shape
  world.Step(1.0 / 30);
  const float s = UiSpace::ScaleFactor();
  // The scale is the geometric mean of the two axis ratios, 1.44 and about 1.439. The canvas then
  // measures about 750.2 x 1333.7 units, close to the reference but not equal to it, which is why
  // r is used below and not 750 and 1334.
  EXPECT_NEAR(s, std::sqrt(1080.f / 750.f * 1920.f / 1334.f), 1e-4);
  const UiRect r = canvas->GetComponent<RectTransform>()->WorldBounds();
  EXPECT_NEAR(r.x, 0, 1e-3);
  EXPECT_NEAR(r.y, 0, 1e-3);
  EXPECT_NEAR(r.width, 1080 / s, 1e-2);
  EXPECT_NEAR(r.height, 1920 / s, 1e-2);
  // A child pinned to the top right stays there when the screen changes.
  GameObject* corner = MakeWidget("Corner", canvas, {0, 0}, {50, 50}, false);
  auto* rt = corner->GetComponent<RectTransform>();
  rt->SetAnchors({1, 1}, {1, 1});
  rt->SetAnchoredPosition({-25, -25});
  EXPECT_TRUE(Approx(rt->WorldCenter(), {r.width - 25, r.height - 25, 0}));
  Screen::SetSize(750, 1334);
  world.Step(1.0 / 30);
  // Nothing was set on the corner widget since the resize; its centre is again 25 in from each
  // edge, 750 - 25 and 1334 - 25.
  EXPECT_TRUE(Approx(rt->WorldCenter(), {725, 1309, 0}));
}

TEST_F(RectTransformTest, DirectMovesOfTheTransformBecomeTheAnchoredPosition) {
  GameObject* go = MakeWidget("W", canvas, {10, 20}, {100, 100}, false);
  auto* rt = go->GetComponent<RectTransform>();
  go->transform().SetLocalPosition({40, -30, 5});  // as a tween would
  // The widget is anchored to its parent's centre with a centred pivot, so the local x and y are
  // the anchored position.
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{40, -30}));
  go->transform().SetPosition({100, 200, 0});  // a placement in UI space
  // A world position is taken back relative to the canvas centre at (375, 667), giving (-275,
  // -467).
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{100 - 375, 200 - 667}));
  rt->SetAnchoredPosition({0, 0});
  EXPECT_TRUE(Approx(go->transform().Position(), {375, 667, 0}));
  // The last direct move set z to 0, replacing the 5 of the first one, and setting the anchored
  // position leaves z alone.
  EXPECT_NEAR(go->transform().LocalPosition().z, 0, 1e-5) << "the z the move gave is kept";
}

TEST_F(RectTransformTest, StretchedChildFollowsItsParentsSizeThroughTheFrame) {
  GameObject* panel = MakeWidget("Panel", canvas, {0, 0}, {400, 400}, false);
  GameObject* bar = MakeWidget("Bar", panel, {0, 0}, {0, 0}, false);
  auto* bar_rt = bar->GetComponent<RectTransform>();
  bar_rt->SetAnchors({0, 1}, {1, 1});
  bar_rt->SetPivot({0.5f, 1});
  bar_rt->SetSizeDelta({0, 50});
  bar_rt->SetAnchoredPosition({0, 0});
  // Only the parent is resized; the bar must follow without a call on it. The panel's top edge
  // moves to 667 + 100 = 767, and the bar's pivot lies on that edge.
  panel->GetComponent<RectTransform>()->SetSizeDelta({600, 200});
  world.Step(1.0 / 30);
  EXPECT_TRUE(Approx(bar->transform().Position(), {375, 767, 0})) << "the Transform is placed by the frame";
  const UiRect r = bar_rt->WorldBounds();
  EXPECT_NEAR(r.width, 600, 1e-3);
  EXPECT_NEAR(r.y + r.height, 767, 1e-3);
}

TEST_F(RectTransformTest, ReparentingKeepsTheAnchoredValuesUnlessTheWorldPoseIsKept) {
  GameObject* a = MakeWidget("A", canvas, {-200, 0}, {200, 200}, false);
  GameObject* b = MakeWidget("B", canvas, {200, 0}, {200, 200}, false);
  GameObject* w = MakeWidget("W", a, {10, 10}, {20, 20}, false);
  // A is centred at x 175 and B at 575. With the world pose not kept, the anchored (10, 10) stays
  // and the widget jumps from 185 to 585.
  w->transform().SetParent(&b->transform(), false);
  EXPECT_TRUE(Approx(w->GetComponent<RectTransform>()->WorldCenter(), {375 + 210, 677, 0}));
  w->transform().SetParent(&a->transform(), true);
  EXPECT_TRUE(Approx(w->GetComponent<RectTransform>()->WorldCenter(), {375 + 210, 677, 0}));
  // Keeping the world pose changes the anchored values instead: 585 - 175 = 410.
  EXPECT_EQ(w->GetComponent<RectTransform>()->AnchoredPosition(), (Vec2{410, 10}));
}

TEST_F(RectTransformTest, ZeroScaleAndEdgeOnRectanglesContainNothing) {
  GameObject* go = MakeWidget("W", canvas, {0, 0}, {100, 100}, false);
  auto* rt = go->GetComponent<RectTransform>();
  EXPECT_TRUE(rt->ContainsUiPoint({375, 667}));
  go->transform().SetLocalScale({0, 1, 1});
  EXPECT_TRUE(rt->IsDegenerate());
  EXPECT_FALSE(rt->ContainsUiPoint({375, 667}));
  go->transform().SetLocalScale({1, 1, 1});
  go->transform().SetLocalEulerAngles({0, 90, 0});  // turned to face sideways, as in a card flip
  EXPECT_FALSE(rt->ContainsUiPoint({375, 667}));
  // The cosine of 60 degrees is 0.5, so the half width of 50 shrinks to 25: a point 20 off the
  // centre is inside and one 30 off is outside.
  go->transform().SetLocalEulerAngles({0, 60, 0});  // half as wide on screen
  EXPECT_TRUE(rt->ContainsUiPoint({375 + 20, 667}));
  EXPECT_FALSE(rt->ContainsUiPoint({375 + 30, 667}));
}

TEST_F(RectTransformTest, SetSizeKeepsTheAnchorsAndSizesTheRectangle) {
  GameObject* go = MakeWidget("W", canvas, {0, 0}, {0, 0}, false);
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetAnchors({0.25f, 0}, {0.75f, 0});
  rt->SetSize({500, 60});
  // The anchors span half of the canvas width, 375, so a width of 500 needs a delta of 125. They
  // span nothing vertically, so the delta there is the height itself.
  EXPECT_EQ(rt->SizeDelta(), (Vec2{500 - 375, 60}));
  EXPECT_EQ(rt->Size(), (Vec2{500, 60}));
}

// A rectangle's parent and canvas are kept between reads; every change of the tree's shape
// must show in the next read.
struct ShapeCase {
  const char* name;
  // A plain function pointer takes only lambdas without captures, so the objects to change are
  // passed in.
  void (*change)(GameObject* canvas, GameObject* parent, GameObject* child);
  Vec2 expected;  // the child's size after the change
};

class ShapeChangeTest : public RectTransformTest, public ::testing::WithParamInterface<ShapeCase> {};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ShapeChangeTest, ChildSizeFollowsTheTreeAfterTheChange) {
  GameObject* parent = MakeWidget("Parent", canvas, {0, 0}, {200, 100}, false);
  GameObject* child = MakeStretched("Child", parent);
  auto* rt = child->GetComponent<RectTransform>();
  rt->SetSizeDelta({-10, -20});
  // This read comes before the change on purpose: it fills whatever is kept between reads, so that
  // a stale value would show afterwards. The size is 200 - 10 by 100 - 20.
  ASSERT_EQ(rt->Size(), (Vec2{190, 80}));
  GetParam().change(canvas, parent, child);
  EXPECT_EQ(rt->Size(), GetParam().expected);
  world.Step(1.0 / 30);
  // The frame must settle on the same size that was read straight after the change.
  EXPECT_EQ(rt->Size(), GetParam().expected);
}

// Without a parent rectangle the anchors span nothing and the size is the bare delta, (-10, -20).
// This holds right after Destroy as well as after DestroyImmediate.
const ShapeCase kShapeCases[] = {
    {"MovedUnderTheCanvas",
     [](GameObject* canvas, GameObject*, GameObject* child) { child->transform().SetParent(&canvas->transform(), false); },
     {740, 1314}},
    {"ParentRectangleDestroyed",
     [](GameObject*, GameObject* parent, GameObject*) { GameObject::Destroy(parent->GetComponent<RectTransform>()); },
     {-10, -20}},
    {"ParentRectangleDestroyedAtOnce",
     [](GameObject*, GameObject* parent, GameObject*) {
       GameObject::DestroyImmediate(parent->GetComponent<RectTransform>());
     },
     {-10, -20}},
    {"MovedUnderAPlainObjectThatThenGetsARectangle",
     [](GameObject*, GameObject* parent, GameObject* child) {
       GameObject* plain = GameObject::Create("Plain", &parent->transform());
       child->transform().SetParent(&plain->transform(), false);
       // The plain object hides the rectangle above it: the size is not taken from the
       // grandparent, which would give (190, 80). A failed ASSERT leaves only this lambda, and the
       // test goes on.
       ASSERT_EQ(child->GetComponent<RectTransform>()->Size(), (Vec2{-10, -20}));
       plain->AddComponent<RectTransform>()->SetSizeDelta({60, 40});
     },
     {50, 20}},
    {"OwnCanvasMadeARootByDetaching",
     [](GameObject*, GameObject*, GameObject* child) {
       child->AddComponent<Canvas>();
       ASSERT_EQ(child->GetComponent<RectTransform>()->Size(), (Vec2{190, 80}));  // nested: not driven
       // As a root, the canvas takes the screen's size and the child's own delta no longer counts.
       child->transform().SetParent(nullptr, false);
     },
     {750, 1334}},
};
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeChangeTest, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eng::testing
