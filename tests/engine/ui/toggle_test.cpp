// Toggles report only real changes; groups keep one on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/template.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// Drives toggles by direct calls and by simulated taps, alone and then in a group, and checks both
// their final states and what their listeners heard. Each toggle from the helper appends its name
// with "+" or "-" to one shared event list, so a single vector comparison covers which
// notifications came, how many, and in what order. The group fixture adds three such toggles under
// one holder, while the last two tests build the same arrangement from template text, where the
// group is given as a path.
class ToggleTest : public UiFixture {
 public:
  ToggleTest() { canvas = MakeCanvas("Canvas"); }

  Toggle* MakeToggle(const std::string& name, GameObject* parent, Vec2 centre) {
    auto* t = MakeWidget(name, parent, centre, {80, 80})->AddComponent<Toggle>();
    t->onValueChanged.AddListener([this, name](bool on) { events.push_back(name + (on ? "+" : "-")); });
    return t;
  }

  GameObject* canvas;
  std::vector<std::string> events;
};

// Five direct calls yield one event, because just the first SetIsOn(true) is both a change and a
// notifying call. The two driver toggles then add "T+" and "T-".
TEST_F(ToggleTest, ListenersHearOnlyChanges) {
  Toggle* t = MakeToggle("T", canvas, {0, 0});
  t->SetIsOn(false);  // already off
  t->SetIsOn(true);
  t->SetIsOn(true);
  // This switches the toggle off unheard, so the next SetIsOn(false) finds nothing to change and
  // stays silent too.
  t->SetIsOnWithoutNotify(false);
  t->SetIsOn(false);  // already off again
  EXPECT_EQ(events, (std::vector<std::string>{"T+"}));
  EXPECT_TRUE(ui.Toggle("Canvas/T"));
  EXPECT_TRUE(t->IsOn());
  EXPECT_TRUE(ui.Toggle("Canvas/T"));
  EXPECT_FALSE(t->IsOn());
  EXPECT_EQ(events, (std::vector<std::string>{"T+", "T+", "T-"}));
}

TEST_F(ToggleTest, NonInteractableToggleIgnoresTaps) {
  Toggle* t = MakeToggle("T", canvas, {0, 0});
  t->interactable = false;
  // The centre of the 750 x 1334 screen, where the toggle anchored at {0, 0} lies.
  ui.TapAt({375, 667});
  EXPECT_FALSE(t->IsOn());
  EXPECT_TRUE(events.empty());
}

class ToggleGroupTest : public ToggleTest {
 public:
  // All three are off when they join, and no frame has run yet, so each test chooses what happens
  // before the group settles.
  ToggleGroupTest() {
    holder = MakeStretched("Tabs", canvas);
    group = holder->AddComponent<ToggleGroup>();
    a = MakeToggle("A", holder, {-200, 0});
    b = MakeToggle("B", holder, {0, 0});
    c = MakeToggle("C", holder, {200, 0});
    for (Toggle* t : {a, b, c}) t->SetGroup(group);
  }
  GameObject* holder;
  ToggleGroup* group;
  Toggle *a, *b, *c;
};

TEST_F(ToggleGroupTest, StartTurnsTheFirstOnThenTurningOneOnTurnsTheOtherOff) {
  world.Step(1.0 / 30);  // the group settles before its first frame
  EXPECT_TRUE(a->IsOn());
  EXPECT_EQ(events, (std::vector<std::string>{"A+"}));
  events.clear();
  ASSERT_TRUE(ui.Toggle("Canvas/Tabs/B"));
  // The toggle giving way reports before the one taking over, so a listener to "B+" can rely on A
  // being off already.
  EXPECT_EQ(events, (std::vector<std::string>{"A-", "B+"}));
  EXPECT_FALSE(a->IsOn());
  EXPECT_TRUE(b->IsOn());
  EXPECT_FALSE(c->IsOn());
}

TEST_F(ToggleGroupTest, TheLastOneOnStaysOnUnlessSwitchingOffIsAllowed) {
  b->SetIsOn(true);
  events.clear();
  // The driver returns true although B refuses to go off, so its result does not tell whether the
  // state changed.
  ASSERT_TRUE(ui.Toggle("Canvas/Tabs/B"));
  // The refusal covers calls from code as well as taps.
  b->SetIsOn(false);
  EXPECT_TRUE(b->IsOn());
  EXPECT_TRUE(events.empty());

  group->allowSwitchOff = true;
  ASSERT_TRUE(ui.Toggle("Canvas/Tabs/B"));
  EXPECT_FALSE(b->IsOn());
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(events, (std::vector<std::string>{"B-"}));
}

TEST_F(ToggleGroupTest, AToggleJoiningOnTurnsTheOthersOff) {
  // Set silently, so that the "B-" expected below can only come from C joining.
  b->SetIsOnWithoutNotify(true);
  group->allowSwitchOff = true;
  // Once out of the group, C can turn on without touching B. That is why "C+" comes first and "B-"
  // waits for SetGroup.
  c->SetGroup(nullptr);
  c->SetIsOn(true);  // outside the group, then joins it already on
  c->SetGroup(group);
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{c}));
  EXPECT_EQ(events, (std::vector<std::string>{"C+", "B-"}));
}

TEST_F(ToggleGroupTest, AnInactiveToggleLeavesTheGroup) {
  b->SetIsOn(true);
  // Hiding B takes it out of the group but leaves its own value on, so the group counts nothing as
  // on.
  b->gameObject().SetActive(false);
  EXPECT_FALSE(group->AnyTogglesOn());
  a->SetIsOn(true);
  EXPECT_TRUE(b->IsOn()) << "a toggle outside the group keeps its own state";
}

TEST_F(ToggleGroupTest, AToggleShownAgainWhileOnTurnsTheOthersOff) {
  world.Step(1.0 / 30);  // A is on
  b->SetIsOn(true);
  b->gameObject().SetActive(false);
  a->SetIsOn(true);
  events.clear();
  // B comes back still on and wins over A, as a joining toggle does. B's value never changed, so
  // "A-" is the one event.
  b->gameObject().SetActive(true);
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{b}));
  EXPECT_EQ(events, (std::vector<std::string>{"A-"}));
  c->gameObject().SetActive(false);
  c->gameObject().SetActive(true);  // shown again while off: nothing changes
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{b}));
  EXPECT_EQ(events, (std::vector<std::string>{"A-"}));
}

TEST_F(ToggleTest, GroupFromTemplatePath) {
  const char* text = R"({
    "name": "Tabs", "components": [{"type": "RectTransform"}, {"type": "ToggleGroup"}],
    "children": [
      {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                   {"type": "Toggle", "isOn": true, "group": ".."}]},
      {"name": "B", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0]}, {"type": "Image"},
                                   {"type": "Toggle", "group": ".."}]}
    ]})";
  TemplateError err;
  auto tpl = Template::Parse(text, "tabs.json", &err);
  ASSERT_TRUE(tpl) << err.What();
  // The instance is named "Tabs(Clone)", which is the name the driver path below has to use.
  GameObject* tabs = Instantiate(*tpl, &canvas->transform(), &err);
  ASSERT_TRUE(tabs) << err.What();
  auto* group = tabs->GetComponent<ToggleGroup>();
  // Both ".." paths must have led from the child to its parent's group, and this holds before any
  // frame is stepped.
  ASSERT_EQ(group->Toggles().size(), 2u);
  ASSERT_TRUE(ui.Toggle("Canvas/Tabs(Clone)/B"));
  EXPECT_FALSE(tabs->transform().Find("A")->gameObject().GetComponent<Toggle>()->IsOn());
  EXPECT_TRUE(tabs->transform().Find("B")->gameObject().GetComponent<Toggle>()->IsOn());
}

TEST_F(ToggleTest, TemplateWithSeveralOnKeepsOnlyTheFirstOnceStarted) {
  const char* text = R"({
    "name": "Tabs", "components": [{"type": "RectTransform"}, {"type": "ToggleGroup"}],
    "children": [
      {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Toggle", "isOn": true, "group": ".."}]},
      {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Toggle", "isOn": true, "group": ".."}]}
    ]})";
  auto tpl = Template::Parse(text, "tabs.json", nullptr);
  ASSERT_TRUE(tpl);
  GameObject* tabs = Instantiate(*tpl, &canvas->transform());
  ASSERT_TRUE(tabs);
  auto* b = tabs->transform().Find("B")->gameObject().GetComponent<Toggle>();
  // The listener is added after Instantiate and before the first step, so hearing "off" proves
  // that the surplus toggle is switched off in that frame, with a notification, and not while the
  // template is loaded.
  bool bTurnedOff = false;
  b->onValueChanged.AddListener([&](bool on) { bTurnedOff = !on; });
  world.Step(1.0 / 30);
  EXPECT_TRUE(tabs->transform().Find("A")->gameObject().GetComponent<Toggle>()->IsOn());
  EXPECT_FALSE(b->IsOn());
  EXPECT_TRUE(bTurnedOff);
}

}  // namespace
}  // namespace eng::testing
