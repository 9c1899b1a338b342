// Which control a touch reaches, and when the driver refuses a press.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_query.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// Canvas "UIRoot" (order 0) with layer roots MainRoot, MiddleRoot and TipRoot, in that child
// order as in the launcher scene; windows A and B under MainRoot; a second canvas "Overlay"
// (order 5, inactive) above everything. Every button sits at the screen centre.
class WindowTree : public UiFixture {
 public:
  // Creation order is sibling order, and later siblings lie on top. Window B therefore covers
  // window A at the centre until a case rearranges the tree.
  WindowTree() {
    root = MakeCanvas("UIRoot", 0);
    mainRoot = MakeStretched("MainRoot", root);
    middleRoot = MakeStretched("MiddleRoot", root);
    tipRoot = MakeStretched("TipRoot", root);
    windowA = MakeStretched("WindowA", mainRoot);
    windowB = MakeStretched("WindowB", mainRoot);
    btnA = MakeButton("btnA", windowA, {0, 0}, {200, 100}, &clicksA);
    btnB = MakeButton("btnB", windowB, {0, 0}, {200, 100}, &clicksB);
    overlay = MakeCanvas("Overlay", 5);
    btnOverlay = MakeButton("btnOverlay", overlay, {0, 0}, {200, 100}, &clicksOverlay);
    // Left active, the overlay would win every press at the centre, because its order 5 beats
    // UIRoot's 0. Cases that need it switch it on.
    overlay->SetActive(false);
  }
  int Clicks() const { return clicksA + clicksB + clicksOverlay; }

  // A window with a centred button on a layer root, opened now (so the newest on its layer).
  Button* OpenWindowWithButton(const std::string& name, GameObject* layerRoot, int* clicks) {
    // The new window becomes the last child of its layer root. The click counter may be null when
    // a case does not count that button.
    return MakeButton("btn" + name, MakeStretched(name, layerRoot), {0, 0}, {200, 100}, clicks);
  }

  GameObject *root, *mainRoot, *middleRoot, *tipRoot, *windowA, *windowB, *overlay;
  Button *btnA, *btnB, *btnOverlay;
  int clicksA = 0, clicksB = 0, clicksOverlay = 0;
  // Half of 750 x 1334, in screen pixels. It is also where each button lies at anchored position
  // (0, 0).
  const Vec2 centre{375, 667};
};

struct HitCase {
  const char* name;
  // Runs after the fixture has built the tree and before the press, with no frame stepped in
  // between, so the hit test has to see the change at once.
  std::function<void(WindowTree&)> arrange;
  const char* taker;  // the object that takes a press at the centre; "" for none
  const char* clicked;  // the button that reports a click; "" for none
  // Separate from taker: a blocking panel leaves taker empty yet still counts as a control under
  // the pointer.
  bool overControl = true;
};

// The test framework calls this to print a parameter in failure messages. Without it the struct
// would be dumped as raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitOrderTest : public WindowTree, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitOrderTest, TapAtTheCentreReachesTheTopmostControl) {
  const HitCase& c = GetParam();
  c.arrange(*this);
  InputSystem& input = world.Service<InputSystem>();
  ui.TouchBegin(0, centre);
  // Has to be read between begin and end, while the finger still holds its press.
  GameObject* taker = input.PressedObject(0);
  EXPECT_EQ(taker ? taker->Name() : std::string(), c.taker);
  EXPECT_EQ(input.IsPointerOverControl(0), c.overControl);
  ui.TouchEnd(0, centre);
  // This chain names only the first button with a click, so a second button clicked by the same
  // tap would go unnoticed here. The check on the total below catches that.
  const std::string clicked = clicksA ? "btnA" : clicksB ? "btnB" : clicksOverlay ? "btnOverlay" : "";
  EXPECT_EQ(clicked, c.clicked);
  EXPECT_LE(Clicks(), 1);
}

const HitCase kHitCases[] = {
    {"LaterWindowIsOnTop", [](WindowTree&) {}, "btnB", "btnB"},
    {"WindowOrderFollowsSiblingOrder", [](WindowTree& t) { t.windowA->transform().SetAsLastSibling(); }, "btnA",
     "btnA"},
    {"HigherLayerRootIsAboveEveryLowerWindow",
     [](WindowTree& t) {
       // Moving A to TipRoot puts it above B even though B is made the last sibling of its own
       // root: the order of the layer roots is decided before the order inside them.
       t.windowA->transform().SetParent(&t.tipRoot->transform(), false);
       t.windowB->transform().SetAsLastSibling();
     },
     "btnA", "btnA"},
    {"MiddleLayerWindowIsAboveMainWindowsOpenedLater",
     [](WindowTree& t) {
       t.windowA->transform().SetParent(&t.middleRoot->transform(), false);
       // If age decided, btnWindowC would take the press. Its clicks need no counter because the
       // expected taker already tells the two apart.
       t.OpenWindowWithButton("WindowC", t.mainRoot, nullptr);  // newest, but on the lowest layer
     },
     "btnA", "btnA"},
    {"TipLayerWindowIsAboveMiddleWindowsOpenedLater",
     [](WindowTree& t) {
       t.windowB->transform().SetParent(&t.tipRoot->transform(), false);
       // Both windows leave MainRoot, A for the middle root and B for the tip root, so the result
       // depends on the order of the roots alone.
       t.windowA->transform().SetParent(&t.middleRoot->transform(), false);
     },
     "btnB", "btnB"},
    {"WindowClosedThisFrameNoLongerCovers", [](WindowTree& t) { GameObject::Destroy(t.windowB); }, "btnA", "btnA"},
    {"HigherSortingOrderCanvasIsAbove", [](WindowTree& t) { t.overlay->SetActive(true); }, "btnOverlay",
     "btnOverlay"},
    {"LowerSortingOrderCanvasIsBelow",
     [](WindowTree& t) {
       t.overlay->SetActive(true);
       // Canvases compare by sortingOrder, and -1 is below UIRoot's 0, so B wins although the
       // overlay was created later and is active.
       t.overlay->GetComponent<Canvas>()->sortingOrder = -1;
     },
     "btnB", "btnB"},
    {"NestedCanvasOverridingSortingLiftsItsBranch",
     [](WindowTree& t) {
       auto* c = t.windowA->AddComponent<Canvas>();
       // Only with this flag does the nested canvas's own order count: 3 beats the root's 0 and
       // lifts A over its later sibling B. The next case sets the same order without the flag and
       // B stays on top.
       c->overrideSorting = true;
       c->sortingOrder = 3;
     },
     "btnA", "btnA"},
    {"NestedCanvasWithoutOverrideKeepsTreeOrder",
     [](WindowTree& t) { t.windowA->AddComponent<Canvas>()->sortingOrder = 3; }, "btnB", "btnB"},
    {"InactiveWindowTakesNothing", [](WindowTree& t) { t.windowB->SetActive(false); }, "btnA", "btnA"},
    {"WindowAtZeroScaleTakesNothing", [](WindowTree& t) { t.windowB->transform().SetLocalScale({0, 0, 1}); },
     "btnA", "btnA"},
    {"CanvasGroupNotBlockingLetsTheTapThrough",
     [](WindowTree& t) { t.windowB->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "btnA", "btnA"},
    {"GraphicThatIsNoRaycastTargetLetsTheTapThrough",
     [](WindowTree& t) { t.btnB->GetComponent<Image>()->raycastTarget = false; }, "btnA", "btnA"},
    {"NonInteractableButtonStillBlocks", [](WindowTree& t) { t.btnB->interactable = false; }, "btnB", ""},
    {"NonInteractableCanvasGroupStillBlocks",
     [](WindowTree& t) { t.windowB->AddComponent<CanvasGroup>()->interactable = false; }, "btnB", ""},
    {"ChildLabelHandsTheTapToItsButton",
     [](WindowTree& t) {
       // The text is the topmost graphic at the centre but has no press handler, so the press goes
       // up to its parent. The expected taker is btnB, not Label.
       t.MakeWidget("Label", &t.btnB->gameObject(), {0, 0}, {100, 40}, false)->AddComponent<Text>()->text = "OK";
     },
     "btnB", "btnB"},
    {"BlockingPanelAboveTakesTheTapWithoutAction", [](WindowTree& t) { t.MakeStretched("Shield", t.mainRoot, true); },
     "", ""},
    {"MaskClipsAControlScrolledOutOfView",
     [](WindowTree& t) {
       // Window A (on top) shows only a 300 x 300 view 400 above the centre; its button still
       // lies at the screen centre, outside that view, so the tap reaches window B's button.
       auto* view = t.windowA->GetComponent<RectTransform>();
       // Point anchors come first because the size delta is added to the anchored span. With the
       // stretched anchors still in place, 300 x 300 would mean the parent's size plus 300.
       view->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
       view->SetSizeDelta({300, 300});
       // The view's centre moves to y = 667 + 400 = 1067, so it spans 917 to 1217. Moving the
       // button by -400 inside it brings the button back to 667, well below the view.
       view->SetAnchoredPosition({0, 400});
       t.windowA->AddComponent<RectMask2D>();
       t.btnA->GetComponent<RectTransform>()->SetAnchoredPosition({0, -400});
       // Without this B would be on top anyway and the case would pass even if the mask clipped
       // nothing.
       t.windowA->transform().SetAsLastSibling();
     },
     "btnB", "btnB"},
    {"NothingUnderTheTap",
     [](WindowTree& t) {
       // Only the buttons go. The windows stay active but offer nothing to hit, which is why
       // overControl is false for this case.
       t.btnA->gameObject().SetActive(false);
       t.btnB->gameObject().SetActive(false);
     },
     "", "", false},
};

// The generated names become part of the test names, so each has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HitOrderTest, ::testing::ValuesIn(kHitCases),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  std::function<void(WindowTree&)> arrange;
  const char* path;
  Refusal expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PressRefusalTest : public WindowTree, public ::testing::WithParamInterface<RefusalCase> {};

// Calls Press with a path, unlike the tap test, which touches a point. A successful press has an
// empty reason and exactly one click; a refusal has a reason, and nothing may be clicked,
// including the control that covers the target.
TEST_P(PressRefusalTest, PressIsRefusedWithItsReasonAndNothingClicks) {
  const RefusalCase& c = GetParam();
  c.arrange(*this);
  const PressResult r = ui.Press(c.path);
  EXPECT_EQ(r.refusal, c.expected) << r.reason;
  if (c.expected == Refusal::None) {
    EXPECT_TRUE(r.reason.empty());
    EXPECT_EQ(Clicks(), 1);
  } else {
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(Clicks(), 0) << "a refused press must not act";
  }
}

const RefusalCase kRefusalCases[] = {
    {"TopmostButtonIsPressed", [](WindowTree&) {}, "UIRoot/MainRoot/WindowB/btnB", Refusal::None},
    {"MissingPath", [](WindowTree&) {}, "UIRoot/MainRoot/WindowB/btnNone", Refusal::NotFound},
    {"CoveredByALaterWindow", [](WindowTree&) {}, "UIRoot/MainRoot/WindowA/btnA", Refusal::Covered},
    {"CoveredByAHigherCanvas", [](WindowTree& t) { t.overlay->SetActive(true); }, "UIRoot/MainRoot/WindowB/btnB",
     Refusal::Covered},
    {"UncoveredOnceTheWindowAboveCloses", [](WindowTree& t) { t.windowB->SetActive(false); },
     "UIRoot/MainRoot/WindowA/btnA", Refusal::None},
    {"CoveredByAWindowOnAHigherLayer",
     [](WindowTree& t) { t.windowA->transform().SetParent(&t.middleRoot->transform(), false); },
     "UIRoot/MainRoot/WindowB/btnB", Refusal::Covered},
    {"UncoveredOnceTheWindowAboveIsClosedThisFrame", [](WindowTree& t) { GameObject::Destroy(t.windowB); },
     "UIRoot/MainRoot/WindowA/btnA", Refusal::None},
    {"InactiveControl", [](WindowTree& t) { t.btnB->gameObject().SetActive(false); }, "UIRoot/MainRoot/WindowB/btnB",
     Refusal::Inactive},
    {"InactiveWindow", [](WindowTree& t) { t.windowB->SetActive(false); }, "UIRoot/MainRoot/WindowB/btnB",
     Refusal::Inactive},
    {"ZeroScaleControl", [](WindowTree& t) { t.btnB->transform().SetLocalScale({0, 0, 1}); },
     "UIRoot/MainRoot/WindowB/btnB", Refusal::ZeroScale},
    {"ZeroScaleWindow", [](WindowTree& t) { t.windowB->transform().SetLocalScale({1, 0, 1}); },
     "UIRoot/MainRoot/WindowB/btnB", Refusal::ZeroScale},
    {"ButtonNotInteractable", [](WindowTree& t) { t.btnB->interactable = false; }, "UIRoot/MainRoot/WindowB/btnB",
     Refusal::NotInteractable},
    {"ButtonDisabled", [](WindowTree& t) { t.btnB->SetEnabled(false); }, "UIRoot/MainRoot/WindowB/btnB",
     Refusal::NotInteractable},
    {"CanvasGroupNotInteractable", [](WindowTree& t) { t.windowB->AddComponent<CanvasGroup>()->interactable = false; },
     "UIRoot/MainRoot/WindowB/btnB", Refusal::NotInteractable},
    {"CanvasGroupLetsTouchesThrough",
     [](WindowTree& t) { t.windowB->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
     "UIRoot/MainRoot/WindowB/btnB", Refusal::NotReachable},
    {"NoRaycastTargetOnTheControl", [](WindowTree& t) { t.btnB->GetComponent<Image>()->raycastTarget = false; },
     "UIRoot/MainRoot/WindowB/btnB", Refusal::NotReachable},
    {"PlainImageHasNoHandler", [](WindowTree& t) { t.MakeWidget("Picture", t.windowB, {0, 300}, {50, 50}); },
     "UIRoot/MainRoot/WindowB/Picture", Refusal::NoHandler},
    {"CentreOffTheScreen", [](WindowTree& t) { t.btnB->GetComponent<RectTransform>()->SetAnchoredPosition({900, 0}); },
     "UIRoot/MainRoot/WindowB/btnB", Refusal::OffScreen},
    {"CoveredByAChildControl",
     [](WindowTree& t) {
       // Unlike a plain text label, the inner widget has a Button of its own and keeps the press.
       // It sits at the centre of btnB, where the driver presses, so the outer button counts as
       // covered.
       GameObject* inner = t.MakeWidget("Inner", &t.btnB->gameObject(), {0, 0}, {50, 50});
       inner->AddComponent<Button>();
     },
     "UIRoot/MainRoot/WindowB/btnB", Refusal::Covered},
};

INSTANTIATE_TEST_SUITE_P(Cases, PressRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTree, PressRelativeToAnObjectAndToggleKindCheck) {
  // The path starts below the given object, so the window's own name is not part of it. The result
  // converts to true when the press went through.
  EXPECT_TRUE(ui.Press(*windowB, "btnB"));
  EXPECT_EQ(clicksB, 1);
  EXPECT_EQ(ui.Press(*windowB, "missing").refusal, Refusal::NotFound);
  // The object exists but is a button and not a toggle. The refusal comes before any touch is
  // sent, so the click count stays at 1.
  EXPECT_EQ(ui.Toggle("UIRoot/MainRoot/WindowB/btnB").refusal, Refusal::WrongKind);
  EXPECT_EQ(clicksB, 1);
}

TEST_F(WindowTree, RotatedControlIsHitInsideItsTurnedRectangle) {
  // A long thin button turned a quarter turn: it now reaches up and down, not sideways.
  btnB->GetComponent<RectTransform>()->SetSizeDelta({400, 40});
  btnB->transform().SetLocalEulerAngles({0, 0, 90});
  // Leaves btnB as the only button at the centre, so a hit can come from nothing else.
  windowA->SetActive(false);
  EXPECT_NE(RaycastTopmost(world, {375, 667 + 150}), nullptr);
  // After the turn the button reaches 200 up and down but only 20 sideways. A point 150 above the
  // centre is inside, and one 150 to the right, inside before the turn, is now outside.
  EXPECT_EQ(RaycastTopmost(world, {375 + 150, 667}), nullptr);
}

TEST_F(WindowTree, ScaledScreenMapsPixelsToTheSameControls) {
  Screen::SetSize(1500, 2668);  // twice the reference: one UI unit is two pixels
  EXPECT_FLOAT_EQ(UiSpace::ScaleFactor(), 2.0f);
  EXPECT_TRUE(ui.Press("UIRoot/MainRoot/WindowB/btnB"));
  EXPECT_EQ(clicksB, 1);
  // Screen positions are in pixels while layout is in UI units: (375, 667) times the scale factor
  // 2 gives (750, 1334).
  const Vec2 centreOfB = ui.ScreenCenterOf(btnB->gameObject());
  EXPECT_NEAR(centreOfB.x, 750, 1e-3);
  EXPECT_NEAR(centreOfB.y, 1334, 1e-3);
}

}  // namespace
}  // namespace eng::testing
