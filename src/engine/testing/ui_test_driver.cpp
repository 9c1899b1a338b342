/*
 * Drives the UI as a finger would, by sending pointer events to the world's InputSystem at screen
 * positions worked out from widgets. The path-based gestures first go through CanPress, which
 * either approves the control or explains the first obstacle found, and send nothing when it
 * refuses. They share pointer 0 and the holding_ and heldAt_ state, which pair a Hold with its
 * later Release. The Touch methods and TapAt skip these checks and send raw events.
 */
#include "engine/testing/ui_test_driver.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scratch_image.hpp"
#include "engine/ui/screen.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/core/object_path.hpp"
#include "engine/ui/ui_query.hpp"

namespace eng {

const char* RefusalName(Refusal r) {
  switch (r) {
    case Refusal::None: return "None";
    case Refusal::NotFound: return "NotFound";
    case Refusal::Inactive: return "Inactive";
    case Refusal::ZeroScale: return "ZeroScale";
    case Refusal::NotInteractable: return "NotInteractable";
    case Refusal::NoHandler: return "NoHandler";
    case Refusal::NotReachable: return "NotReachable";
    case Refusal::OffScreen: return "OffScreen";
    case Refusal::Covered: return "Covered";
    case Refusal::WrongKind: return "WrongKind";
  }
  // Reached only by a value outside the enum; with no default case, compilers can warn when a new
  // refusal lacks a name.
  return "?";
}

namespace {

bool HasHandler(const GameObject& go) {
  for (const auto& c : go.Components()) {
    Component* p = c.get();
    // Disabled handlers are passed over, so the search in PressTarget goes on to the parent.
    if (!p->IsActiveAndEnabled()) continue;
    if (dynamic_cast<IPointerDownHandler*>(p) || dynamic_cast<IPointerClickHandler*>(p) ||
        dynamic_cast<IDragHandler*>(p) || dynamic_cast<IPointerUpHandler*>(p))
      return true;
  }
  return false;
}

// The object that would take a press starting at go: the nearest one up with a handler.
GameObject* PressTarget(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->Parent())
    if (HasHandler(t->gameObject())) return &t->gameObject();
  return nullptr;
}

// The selectables on the object, disabled ones included (a disabled button cannot be pressed).
std::vector<Selectable*> SelectablesOn(GameObject& go) {
  std::vector<Selectable*> out;
  for (const auto& c : go.Components())
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && !s->IsDestroying()) out.push_back(s);
  return out;
}

std::string Named(const GameObject& go) { return "'" + go.Path() + "'"; }

}  // namespace

GameObject* UiTestDriver::Find(std::string_view path) const { return FindObjectByPath(world_, path); }
GameObject* UiTestDriver::Find(GameObject& from, std::string_view path) const { return FindRelative(from, path); }

Vec2 UiTestDriver::ScreenCenterOf(GameObject& widget) const {
  const Vec3 c = EnsureRectTransform(widget).WorldCenter();
  return UiSpace::UiToScreen({c.x, c.y});
}

// Maps fractions of the widget's rectangle to the screen, {0, 0} being the corner at r.x, r.y.
// With r.x = -50 and width 100, n.x = 0.25 gives local x = -25, which the transform then carries
// into UI space.
Vec2 UiTestDriver::NormalizedToScreen(GameObject& widget, Vec2 n) const {
  RectTransform& rt = EnsureRectTransform(widget);
  rt.SyncChain();
  const UiRect r = rt.Rect();
  const Vec3 p = rt.transform().TransformPoint({r.x + r.width * n.x, r.y + r.height * n.y, 0});
  return UiSpace::UiToScreen({p.x, p.y});
}

PressResult UiTestDriver::CanPress(std::string_view path) {
  return CanPress(Find(path), path);
}

// The checks run from the general to the specific, and the first failure is the one reported. The
// label is used only when control is null, as there is then no object to name.
PressResult UiTestDriver::CanPress(GameObject* control, std::string_view label) {
  if (!control) return Refuse(Refusal::NotFound, "no object at '" + std::string(label) + "'");
  if (!control->ActiveInHierarchy()) {
    // The loop keeps overwriting off on its way up, so the message names the topmost object that
    // is switched off, the one to look at first.
    const GameObject* off = control;
    for (const Transform* t = &control->transform(); t; t = t->Parent())
      if (!t->gameObject().ActiveSelf()) off = &t->gameObject();
    return Refuse(Refusal::Inactive, Named(*control) + " is inactive (" + Named(*off) + " is switched off)");
  }
  auto* rt = control->GetComponent<RectTransform>();
  if (!rt) return Refuse(Refusal::NotReachable, Named(*control) + " is not a widget (no RectTransform)");
  if (rt->IsDegenerate()) {
    // Names the topmost flat ancestor in the same way, or the control itself if no single local
    // scale is near zero.
    const GameObject* flat = control;
    for (const Transform* t = &control->transform(); t; t = t->Parent()) {
      const Vec3 s = t->LocalScale();
      if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) flat = &t->gameObject();
    }
    return Refuse(Refusal::ZeroScale, Named(*control) + " is at zero scale (" + Named(*flat) + ")");
  }
  const auto selectables = SelectablesOn(*control);
  if (!selectables.empty()) {
    bool any = false;
    // One interactable selectable is enough; the reason given on refusal describes the first one
    // only.
    for (Selectable* s : selectables) any = any || s->IsInteractable();
    if (!any) {
      const Selectable* s = selectables.front();
      std::string why = !s->Enabled()             ? "its control is disabled"
                        : !s->interactable        ? "interactable is off"
                                                  : "a canvas group above it is not interactable";
      return Refuse(Refusal::NotInteractable, Named(*control) + " is not interactable: " + why);
    }
  } else if (!GroupsAllowInteraction(*control)) {
    // A control without a selectable, such as a bare click handler, still obeys the canvas groups
    // above it.
    return Refuse(Refusal::NotInteractable, Named(*control) + " is not interactable: a canvas group above it is not");
  }
  // The target may be an ancestor: pressing a label inside a button resolves to the button.
  GameObject* target = PressTarget(control);
  if (!target) return Refuse(Refusal::NoHandler, Named(*control) + " has no pointer handler (nothing would act)");
  if (!GroupsBlockRaycasts(*control))
    return Refuse(Refusal::NotReachable, Named(*control) + " lets touches through (a canvas group does not block raycasts)");
  const Vec2 centre = ScreenCenterOf(*control);
  // The edges count as on screen: a centre at exactly x = 0 or x = width passes.
  if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(Screen::Width()) ||
      centre.y > static_cast<float>(Screen::Height()))
    return Refuse(Refusal::OffScreen, Named(*control) + " has its centre off the screen");
  const std::vector<Graphic*> hits = RaycastAll(world_, UiSpace::ScreenToUi(centre));
  // Hits are compared by the object that would take the press, not by graphic. If no hit leads to
  // the target, nothing there can be touched; if one does but is not the first, something else
  // covers it.
  bool reachable = false;
  for (Graphic* g : hits) reachable = reachable || PressTarget(&g->gameObject()) == target;
  if (!reachable)
    return Refuse(Refusal::NotReachable,
                  Named(*control) + " takes no touch at its centre (no raycast target there, or clipped by a mask)");
  // The front hit exists here, because reachable can only be true with at least one hit. A
  // button's own label in front is no cover, since it leads to the same target.
  if (PressTarget(&hits.front()->gameObject()) != target)
    return Refuse(Refusal::Covered, Named(*control) + " is covered by " + Named(hits.front()->gameObject()));
  return {};
}

PressResult UiTestDriver::Press(std::string_view path) {
  GameObject* go = Find(path);
  // A missing object goes through CanPress so that the NotFound message is built in one place.
  return go ? Press(go) : CanPress(nullptr, path);
}

PressResult UiTestDriver::Press(GameObject& from, std::string_view path) {
  GameObject* go = Find(from, path);
  return go ? Press(go) : CanPress(nullptr, from.Path() + "/" + std::string(path));
}

PressResult UiTestDriver::Press(GameObject* control) {
  PressResult r = CanPress(control, control ? control->Path() : std::string());
  if (!r) return r;
  const Vec2 at = ScreenCenterOf(*control);
  InputSystem& input = world_.Service<InputSystem>();
  // This press takes over pointer 0 and lifts it itself, so a Release after an earlier Hold must
  // not send a second up.
  holding_ = false;
  input.PointerDown(at, 0);
  input.PointerUp(at, 0);
  return r;
}

PressResult UiTestDriver::Toggle(std::string_view path) {
  GameObject* go = Find(path);
  // The toggle must sit on the object itself, not on a child. A missing object skips this check
  // and is reported as NotFound below.
  if (go && !go->GetComponent<eng::Toggle>())
    return Refuse(Refusal::WrongKind, Named(*go) + " has no toggle");
  return go ? Press(go) : CanPress(nullptr, path);
}

// Leaves pointer 0 down until Release, so a test can let the world run meanwhile.
PressResult UiTestDriver::Hold(std::string_view path) {
  GameObject* go = Find(path);
  PressResult r = CanPress(go, path);
  if (!r) return r;
  heldAt_ = ScreenCenterOf(*go);
  holding_ = true;
  world_.Service<InputSystem>().PointerDown(heldAt_, 0);
  return r;
}

void UiTestDriver::MovePointer(Vec2 screen) {
  // Remembered so that Release lifts the pointer where it was last moved, not where the hold
  // began.
  heldAt_ = screen;
  world_.Service<InputSystem>().PointerMove(screen, 0);
}

void UiTestDriver::Release() {
  // Without a hold in progress this does nothing, so calling it twice sends only one up.
  if (!holding_) return;
  holding_ = false;
  world_.Service<InputSystem>().PointerUp(heldAt_, 0);
}

PressResult UiTestDriver::Drag(std::string_view path, Vec2 screenDelta, int steps) {
  GameObject* go = Find(path);
  PressResult r = CanPress(go, path);
  if (!r) return r;
  // The start is taken once, so the path stays fixed on the screen even if the widget follows the
  // pointer.
  const Vec2 from = ScreenCenterOf(*go);
  InputSystem& input = world_.Service<InputSystem>();
  holding_ = false;
  input.PointerDown(from, 0);
  // At least one move is sent even for zero or negative steps. A delta of 100 in 4 steps moves to
  // 25, 50, 75 and 100 from the start.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) input.PointerMove(from + screenDelta * (static_cast<float>(i) / steps), 0);
  input.PointerUp(from + screenDelta, 0);
  return r;
}

// The points a and b are fractions of the widget's rectangle, converted again at each step, so the
// stroke stays on the widget if it moves.
PressResult UiTestDriver::Scratch(std::string_view path, Vec2 a, Vec2 b, int steps) {
  GameObject* go = Find(path);
  if (go && !go->GetComponent<ScratchImage>()) return Refuse(Refusal::WrongKind, Named(*go) + " has no scratch-off image");
  PressResult r = CanPress(go, path);
  if (!r) return r;
  InputSystem& input = world_.Service<InputSystem>();
  holding_ = false;
  input.PointerDown(NormalizedToScreen(*go, a), 0);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i)
    input.PointerMove(NormalizedToScreen(*go, a + (b - a) * (static_cast<float>(i) / steps)), 0);
  input.PointerUp(NormalizedToScreen(*go, b), 0);
  return r;
}

// Sweeps the whole image in one unbroken zigzag stroke, with rows and steps spaced by the brush
// radius.
PressResult UiTestDriver::ScratchAll(std::string_view path) {
  GameObject* go = Find(path);
  auto* scratch = go ? go->GetComponent<ScratchImage>() : nullptr;
  if (go && !scratch) return Refuse(Refusal::WrongKind, Named(*go) + " has no scratch-off image");
  PressResult r = CanPress(go, path);
  if (!r) return r;
  // A missing object has already been refused by CanPress, so scratch is not null here. The
  // negated test also catches NaN, and it must precede the divisions by the radius.
  if (!(scratch->brushRadius > 0))
    return Refuse(Refusal::NotReachable, Named(*go) + " has no brush to scratch with (radius " +
                                             std::to_string(scratch->brushRadius) + ")");
  // Rows no further apart than the brush radius, so every cell centre is passed within reach.
  const UiRect rect = scratch->rectTransform().Rect();
  // For height 100 and radius 30 this gives 4 rows, 25 apart, so no point is more than 12.5 from a
  // row's line.
  const int rows = std::max(1, static_cast<int>(std::ceil(rect.height / scratch->brushRadius)));
  // Steps are at most half a radius long: width 200 with radius 30 gives 14 steps of about 14.3.
  const int steps = std::max(2, static_cast<int>(std::ceil(rect.width / (scratch->brushRadius * 0.5f))));
  // Keeps the stroke just inside the left and right edges.
  const float lo = 0.001f, hi = 0.999f;
  InputSystem& input = world_.Service<InputSystem>();
  holding_ = false;
  Vec2 last = NormalizedToScreen(*go, {lo, 0.5f / rows});
  input.PointerDown(last, 0);
  for (int row = 0; row < rows; ++row) {
    const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
    // Alternate rows run backwards, so the pointer, which stays down, only moves straight to the
    // next row instead of crossing the image.
    const bool rightwards = row % 2 == 0;
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      last = NormalizedToScreen(*go, {rightwards ? lo + (hi - lo) * t : hi - (hi - lo) * t, y});
      input.PointerMove(last, 0);
    }
  }
  input.PointerUp(last, 0);
  return r;
}

// The caller picks the id and must end or cancel each touch it begins. Id 0 is the pointer the
// gestures above use, and these calls leave holding_ alone.
void UiTestDriver::TouchBegin(int id, Vec2 screen) { world_.Service<InputSystem>().PointerDown(screen, id); }
void UiTestDriver::TouchMove(int id, Vec2 screen) { world_.Service<InputSystem>().PointerMove(screen, id); }
void UiTestDriver::TouchEnd(int id, Vec2 screen) { world_.Service<InputSystem>().PointerUp(screen, id); }
void UiTestDriver::TouchCancel(int id) { world_.Service<InputSystem>().PointerCancel(id); }
void UiTestDriver::TapAt(Vec2 screen) {
  TouchBegin(0, screen);
  TouchEnd(0, screen);
}

// A Text on the object itself wins over one found among its children. An empty result means either
// no object or no text, while an existing but blank Text gives an empty string.
std::optional<std::string> UiTestDriver::TextOf(std::string_view path) const {
  GameObject* go = Find(path);
  if (!go) return std::nullopt;
  if (auto* t = go->GetComponent<Text>()) return t->text;
  if (auto* t = go->GetComponentInChildren<Text>(false)) return t->text;
  return std::nullopt;
}

// Searches in the same order as TextOf but returns PlainText() instead of the raw text field.
std::optional<std::string> UiTestDriver::PlainTextOf(std::string_view path) const {
  GameObject* go = Find(path);
  if (!go) return std::nullopt;
  if (auto* t = go->GetComponent<Text>()) return t->PlainText();
  if (auto* t = go->GetComponentInChildren<Text>(false)) return t->PlainText();
  return std::nullopt;
}

}  // namespace eng
