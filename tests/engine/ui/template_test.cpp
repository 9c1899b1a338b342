// Window templates are data: a small window read from JSON, placed under a layer root,
// pressed by path, copied, and reported precisely when malformed.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/scratch_image.hpp"
#include "engine/ui/skeleton_animation.hpp"
#include "engine/ui/text.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// Builds windows from JSON text and checks the objects that come out, from layout and clicks to
// error reports. A template is parsed first and then instantiated, optionally under a parent, and
// the result is reached by path through the UI driver. The two templates here stand for a canvas
// with its layers and a window placed on one of them. Malformed fields make instantiation fail as
// a whole, while a reference to an absent object is only logged.
const char* kRootTemplate = R"({
  "name": "UIRoot",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": "UICamera"}],
  "children": [
    {"name": "UICamera", "components": [{"type": "Camera", "orthographic": true, "depth": 10}]},
    {"name": "MainRoot", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
    {"name": "MiddleRoot", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
    {"name": "TipRoot", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}
  ]})";

// The sprites use both accepted forms, "bundle/name" and an object with bundle and name. The tests
// rely on the numbers here: the panel's 600 x 800, the button's 40 above its bottom edge, the
// title's 10 below its top edge, and the two alpha values. The card is inactive on purpose, for
// the refused press.
const char* kWindowTemplate = R"({
  "name": "UIStaffMarket",
  "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "CanvasGroup", "alpha": 0.5}],
  "children": [
    {"name": "Panel",
     "transform": {"scale": [1, 1, 1]},
     "components": [{"type": "RectTransform", "sizeDelta": [600, 800]},
                    {"type": "Image", "sprite": "uiatlas/panel_bg", "color": "#ffffffcc"}],
     "children": [
       {"name": "txtTitle",
        "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                        "sizeDelta": [0, 80], "anchoredPosition": [0, -10]},
                       {"type": "Text", "text": "<color=#35ba16>12</color>/<size=30>20</size>", "fontSize": 32,
                        "alignment": "MiddleCenter", "raycastTarget": false}]},
       {"name": "btnOk",
        "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                        "sizeDelta": [240, 90], "anchoredPosition": [0, 40]},
                       {"type": "Image", "sprite": {"bundle": "uiatlas", "name": "btn_green"}},
                       {"type": "Button"}],
        "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [200, 60]},
                                                      {"type": "Text", "text": "OK"}]}]},
       {"name": "Bar", "components": [{"type": "RectTransform"},
                                      {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25}]},
       {"name": "Card", "active": false,
        "components": [{"type": "RectTransform"}, {"type": "ScratchImage", "gridColumns": 8, "gridRows": 4, "brushRadius": 10}]},
       {"name": "Spine", "components": [{"type": "RectTransform"},
         {"type": "SkeletonAnimation", "animations": [{"name": "idle", "duration": 1.5}, {"name": "win", "duration": 2}],
          "animation": "idle", "loop": true}]}
     ]}
  ]})";

class TemplateTest : public UiFixture {
 public:
  // GoogleTest's ASSERT macros need a function returning void, so failures are recorded with
  // EXPECT and null is returned. Callers that use the result should stop on null themselves.
  GameObject* Make(const char* text, Transform* parent = nullptr) {
    TemplateError err;
    auto tpl = Template::Parse(text, "test.json", &err);
    EXPECT_TRUE(tpl) << err.What();
    if (!tpl) return nullptr;
    GameObject* go = Instantiate(*tpl, parent, &err);
    EXPECT_TRUE(go) << err.What();
    return go;
  }
};

TEST_F(TemplateTest, WindowFromDataIsPlacedUnderItsLayerAndPressedByPath) {
  GameObject* root = Make(kRootTemplate);
  ASSERT_TRUE(root);
  // Instantiating adds "(Clone)" to the name. The root is renamed so that paths can start with
  // plain "UIRoot", while the window keeps its suffix in the paths below.
  root->SetName("UIRoot");
  GameObject* window = Make(kWindowTemplate, root->transform().Find("MiddleRoot"));
  ASSERT_TRUE(window);
  auto* canvas = root->GetComponent<Canvas>();
  EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceCamera);
  ASSERT_NE(canvas->WorldCamera(), nullptr);
  // The template names the camera by a string, and the camera is a child listed after the
  // component that names it. The reference must still lead to that child.
  EXPECT_EQ(&canvas->WorldCamera()->gameObject(), &root->transform().Find("UICamera")->gameObject());

  int clicks = 0;
  auto* ok = ui.Find("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/btnOk")->GetComponent<Button>();
  ok->onClick.AddListener([&] { ++clicks; });
  // The press goes through the driver by path and not straight to onClick, so it also shows that
  // the button can be reached on its layer.
  EXPECT_TRUE(ui.Press("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/btnOk"));
  EXPECT_EQ(clicks, 1);

  // Anchors put the button 40 above the bottom of the 600 x 800 panel at the screen centre.
  const UiRect okRect = ok->GetComponent<RectTransform>()->WorldBounds();
  // The pivot is at the button's bottom centre, so the anchored 40 is the distance from the
  // panel's bottom edge at 267 to the button's, giving 307.
  EXPECT_NEAR(okRect.y, 667 - 400 + 40, 1e-3);
  EXPECT_NEAR(okRect.Center().x, 375, 1e-3);
  const UiRect title = ui.Find("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/txtTitle")
                           ->GetComponent<RectTransform>()->WorldBounds();
  // The title hangs from the panel's top edge at 1067 by its top pivot, so its top is at 1057. Its
  // anchors span the panel and its delta is 0, which gives the full width of 600.
  EXPECT_NEAR(title.y + title.height, 667 + 400 - 10, 1e-3);
  EXPECT_NEAR(title.width, 600, 1e-3);

  EXPECT_EQ(ui.TextOf("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/txtTitle"),
            "<color=#35ba16>12</color>/<size=30>20</size>");
  // TextOf returns the text with its tags, PlainTextOf without them.
  EXPECT_EQ(ui.PlainTextOf("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/txtTitle"), "12/20");
  EXPECT_EQ(ui.TextOf("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/btnOk"), "OK") << "a button reads as its label";

  auto* bg = ui.Find("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel")->GetComponent<Image>();
  EXPECT_EQ(bg->sprite(), (SpriteRef{"uiatlas", "panel_bg"}));
  // The colour's alpha byte cc is 204 of 255, or 0.8, and the CanvasGroup on the window halves it
  // to 0.4.
  EXPECT_NEAR(bg->EffectiveAlpha(), 0.8f * 0.5f, 1e-3);
  auto* bar = ui.Find("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/Bar")->GetComponent<Image>();
  EXPECT_EQ(bar->imageType, ImageType::Filled);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.25f);
  EXPECT_EQ(ui.Find("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/Card")->GetComponent<ScratchImage>()->Columns(), 8);
  // An inactive object can still be found by path, as the line above shows, but pressing it is
  // refused with a reason.
  EXPECT_EQ(ui.Press("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/Card").refusal, Refusal::Inactive);

  // The frame gives the animation named in the template its chance to start before the track is
  // read.
  world.Step(1.0 / 30);
  const auto* spine = ui.Find("UIRoot/MiddleRoot/UIStaffMarket(Clone)/Panel/Spine")->GetComponent<SkeletonAnimation>();
  ASSERT_NE(spine->GetCurrent(0), nullptr);
  EXPECT_EQ(spine->GetCurrent(0)->animation, "idle");
}

TEST_F(TemplateTest, CopyOfAWindowIsItsOwnWindow) {
  GameObject* root = Make(kRootTemplate);
  root->SetName("UIRoot");
  Transform* middle = root->transform().Find("MiddleRoot");
  GameObject* first = Make(kWindowTemplate, middle);
  // Dropping the suffix keeps the two siblings apart: the copy takes this name plus "(Clone)",
  // which the first window would otherwise already have.
  first->SetName("UIStaffMarket");
  GameObject* copy = GameObject::Instantiate(first, middle);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Name(), "UIStaffMarket(Clone)");
  int firstClicks = 0, copyClicks = 0;
  // Each window gets its own counter after the copy is made, so a button shared between the two
  // would show up as a click on the wrong one.
  first->transform().Find("Panel/btnOk")->gameObject().GetComponent<Button>()->onClick.AddListener([&] { ++firstClicks; });
  copy->transform().Find("Panel/btnOk")->gameObject().GetComponent<Button>()->onClick.AddListener([&] { ++copyClicks; });
  // The copy is the later sibling: it covers the first window's button.
  EXPECT_EQ(ui.Press("UIRoot/MiddleRoot/UIStaffMarket/Panel/btnOk").refusal, Refusal::Covered);
  // This overload takes a path relative to the given object, so the full path to the copy is not
  // needed.
  EXPECT_TRUE(ui.Press(*copy, "Panel/btnOk"));
  EXPECT_EQ(copyClicks, 1);
  // Hiding the copy uncovers the first window's button at the same place, and the press refused
  // above now succeeds.
  copy->SetActive(false);
  EXPECT_TRUE(ui.Press("UIRoot/MiddleRoot/UIStaffMarket/Panel/btnOk"));
  EXPECT_EQ(firstClicks, 1);
}

struct BadField {
  const char* name;
  // JSON text of one whole component, pasted into the template as it is.
  const char* component;
  // The field name that the error must report.
  const char* field;
};

class TemplateFieldErrorTest : public TemplateTest, public ::testing::WithParamInterface<BadField> {};

void PrintTo(const BadField& c, std::ostream* os) { *os << c.name; }

TEST_P(TemplateFieldErrorTest, MalformedFieldIsNamedAndNothingIsLeft) {
  const BadField& c = GetParam();
  // The bad component sits on a child, so the reported path must have two parts, "W/Bad", and the
  // parent has to disappear along with the child.
  const std::string text = std::string(R"({"name": "W", "children": [{"name": "Bad", "components": [)") + c.component + "]}]}";
  TemplateError err;
  auto tpl = Template::Parse(text, "windows/W.json", &err);
  // The text is well-formed JSON, so parsing succeeds; field values are checked only when the
  // template is instantiated.
  ASSERT_TRUE(tpl);
  // Counted before the failing call, so that objects left behind from a half-built tree would show
  // in the comparison at the end.
  const size_t before = world.ObjectCount();
  LogCapture log;
  EXPECT_EQ(Instantiate(*tpl, nullptr, &err), nullptr);
  EXPECT_EQ(err.file, "windows/W.json");
  EXPECT_EQ(err.objectPath, "W/Bad");
  EXPECT_EQ(err.field, c.field);
  EXPECT_EQ(world.ObjectCount(), before);
}

// Each row has one bad value. A number is not accepted for a bool, "Middle" is not a full
// alignment name as "MiddleCenter" is, and "panel" lacks the bundle part before a slash.
// ScratchGridHuge asks for 10,000,000,000 cells, more than a 32-bit integer can hold, and is
// reported under gridColumns although the product of both fields is at fault.
const BadField kBadFields[] = {
    {"AnchorNotAPair", R"({"type": "RectTransform", "anchorMin": [0, 0, 0]})", "anchorMin"},
    {"ColourNotHex", R"({"type": "Image", "color": "#12"})", "color"},
    {"UnknownImageType", R"({"type": "Image", "imageType": "Stretched"})", "imageType"},
    {"SpriteWithoutBundle", R"({"type": "Image", "sprite": "panel"})", "sprite"},
    {"FontSizeZero", R"({"type": "Text", "fontSize": 0})", "fontSize"},
    {"UnknownAlignment", R"({"type": "Text", "alignment": "Middle"})", "alignment"},
    {"RenderModeWorld", R"({"type": "Canvas", "renderMode": "WorldSpace"})", "renderMode"},
    {"InteractableNotBool", R"({"type": "Button", "interactable": 1})", "interactable"},
    {"GridCountZero", R"({"type": "GridLayoutGroup", "constraintCount": 0})", "constraintCount"},
    {"PaddingNotObject", R"({"type": "VerticalLayoutGroup", "padding": 4})", "padding"},
    {"ScratchGridEmpty", R"({"type": "ScratchImage", "gridColumns": 0})", "gridColumns"},
    {"ScratchGridHuge", R"({"type": "ScratchImage", "gridColumns": 100000, "gridRows": 100000})", "gridColumns"},
    {"UnknownStartAnimation", R"({"type": "SkeletonAnimation", "animations": [], "animation": "run"})", "animation"},
    {"FieldOfViewFlat", R"({"type": "Camera", "fieldOfView": 0})", "fieldOfView"},
    {"OrthographicSizeZero", R"({"type": "Camera", "orthographic": true, "orthographicSize": 0})", "orthographicSize"},
    {"UvRectShort", R"({"type": "RawImage", "uvRect": [0, 0, 1]})", "uvRect"},
};

INSTANTIATE_TEST_SUITE_P(Fields, TemplateFieldErrorTest, ::testing::ValuesIn(kBadFields),
                         [](const ::testing::TestParamInfo<BadField>& i) { return std::string(i.param.name); });

TEST_F(TemplateTest, MissingGroupOrContentIsLoggedWithThePath) {
  // The capture has to exist before Make, since the message is written while the object is being
  // set up.
  LogCapture log;
  GameObject* go = Make(R"({"name": "List", "components": [{"type": "RectTransform"},
      {"type": "ScrollRect", "content": "Viewport/Content"}]})");
  // Unlike a malformed field, a path that leads nowhere does not stop the object from being made.
  // The log line gives the component, the object's name with its suffix, and the path that was
  // looked up.
  ASSERT_TRUE(go);
  EXPECT_TRUE(log.Contains("ScrollRect 'List(Clone)': no rectangle at 'Viewport/Content'"));
}

}  // namespace
}  // namespace eng::testing
