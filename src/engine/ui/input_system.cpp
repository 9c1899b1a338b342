/*
 * Takes injected pointer events down two paths. PointerDown, PointerMove, PointerUp and
 * PointerCancel call widget handlers immediately, using the press record in pointers_, and also
 * append the event to queued_. RollFrame, run at the start of a frame, replays that queue into
 * touches_, wentDown_, wentUp_ and lastPosition_, which the Input functions read. The two sides
 * can therefore disagree between injection and the next frame: IsPressed follows the first,
 * PointerHeld the second.
 */
#include "engine/ui/input_system.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/screen.hpp"
#include "engine/ui/ui_query.hpp"

namespace eng {
namespace {

// The nearest object from go upwards with an active component implementing I.
template <class I>
GameObject* HandlerObject(GameObject* go) {
  // The search starts at go itself, and a disabled handler does not end it: the next ancestor is
  // tried.
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->Parent()) {
    for (const auto& c : t->gameObject().Components())
      if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return &t->gameObject();
  }
  return nullptr;
}

// Calls every active component of go implementing I; components may come and go meanwhile.
template <class I, class Fn>
void Send(GameObject* go, Fn fn) {
  if (!go) return;
  // References are gathered before the first call, so a handler may add components without
  // upsetting the loop, and one destroyed by an earlier handler is skipped.
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->Components())
    if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
  for (auto& r : targets) {
    Component* c = r.GetLive();
    if (c && c->IsActiveAndEnabled()) fn(*dynamic_cast<I*>(c));
  }
}

GameObject* TopmostAt(Vec2 screen) {
  Graphic* g = RaycastTopmost(World::Current(), UiSpace::ScreenToUi(screen));
  return g ? &g->gameObject() : nullptr;
}

}  // namespace

Vec2 PointerEventData::UiPosition() const { return UiSpace::ScreenToUi(position); }

void InputSystem::PointerDown(Vec2 screen, int id) {
  // A repeated press of the same id ends the old one first, so its object gets the release and the
  // end of the drag, but no click.
  if (pointers_.count(id)) PointerCancel(id);
  queued_.push_back({Queued::Down, id, screen});
  lastKnown_[id] = screen;
  const Clock& clock = World::Current().clock();
  Pointer& p = pointers_[id];
  PointerEventData& d = p.data;
  d.pointerId = id;
  d.position = d.pressPosition = screen;
  d.pressRealTime = clock.unscaledTime;
  d.pressGameTime = clock.time;
  GameObject* hit = TopmostAt(screen);
  d.hitObject = hit;
  // Any graphic under the press claims it, even one without a handler, which keeps the press from
  // the scene and from the unclaimed-tap listeners.
  p.pressClaimed = hit != nullptr;
  queued_.back().claimed = p.pressClaimed;
  if (!hit) {
    if (id == 0) PressScene(screen);
    return;
  }
  GameObject* press = HandlerObject<IPointerDownHandler>(hit);
  // An object that handles only clicks still becomes the press object, so that Release can match
  // it later; it simply gets no OnPointerDown.
  if (!press) press = HandlerObject<IPointerClickHandler>(hit);
  d.pressObject = press;
  d.dragObject = HandlerObject<IDragHandler>(hit);
  d.eligibleForClick = true;
  Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void InputSystem::PointerMove(Vec2 screen, int id) {
  queued_.push_back({Queued::Move, id, screen});
  lastKnown_[id] = screen;
  auto it = pointers_.find(id);
  // A move without a press is still queued and remembered, which keeps hover positions current,
  // but no widget hears of it.
  if (it == pointers_.end()) return;
  PointerEventData& d = it->second.data;
  d.delta = screen - d.position;
  d.position = screen;
  GameObject* drag = d.dragObject.GetLive();
  // The distance is measured from the press, not from the last event: with a threshold of 10, a
  // press at x = 100 moved to 104 and then to 110 starts dragging at the second move.
  if (drag && !d.dragging && Vec2::Distance(screen, d.pressPosition) >= dragThreshold) {
    // A drag taken by another object than the press ends the press without a click.
    if (GameObject* press = d.pressObject.GetLive(); press && press != drag) {
      Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      // Cleared so that Release does not send this object a second OnPointerUp.
      d.pressObject = nullptr;
      d.eligibleForClick = false;
    }
    d.dragging = true;
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
  }
  // The move that starts a drag also delivers its first OnDrag, right after OnBeginDrag.
  if (d.dragging) Send<IDragHandler>(d.dragObject.GetLive(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void InputSystem::PointerUp(Vec2 screen, int id) {
  queued_.push_back({Queued::Up, id, screen});
  lastKnown_[id] = screen;
  Release(id, screen, false);
}

void InputSystem::PointerCancel(int id) {
  auto it = pointers_.find(id);
  // A cancel carries no position, so the pressed record supplies it, or the last polled position
  // when nothing is pressed.
  const Vec2 at = it != pointers_.end() ? it->second.data.position : PointerPosition(id);
  queued_.push_back({Queued::Cancel, id, at});
  Release(id, at, true);
}

void InputSystem::Release(int id, Vec2 screen, bool cancelled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // The record is copied and erased before any handler runs, so handlers already see the pointer
  // as released and can start a new press with the same id.
  Pointer p = it->second;
  pointers_.erase(it);
  PointerEventData& d = p.data;
  d.delta = screen - d.position;
  d.position = screen;
  GameObject* hit = cancelled ? nullptr : TopmostAt(screen);
  d.hitObject = hit;
  GameObject* press = d.pressObject.GetLive();
  Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // The nearest click handler above the released graphic must be the press object itself. If a
  // child took the press with only a down handler and its parent handles clicks, neither is
  // clicked.
  if (!cancelled && press && d.eligibleForClick && HandlerObject<IPointerClickHandler>(hit) == press)
    Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging) Send<IEndDragHandler>(d.dragObject.GetLive(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  // Travel and duration are not limited here; listeners get both positions and both held times to
  // judge by.
  if (cancelled || p.pressClaimed || unclaimedTap_.ListenerCount() == 0) return;
  const Clock& clock = World::Current().clock();
  UnclaimedTap tap;
  tap.pointerId = id;
  tap.pressPosition = d.pressPosition;
  tap.releasePosition = screen;
  tap.heldRealSeconds = clock.unscaledTime - d.pressRealTime;
  tap.heldGameSeconds = clock.time - d.pressGameTime;
  if (Camera* cam = Camera::Main()) {
    tap.hasRay = true;
    tap.ray = cam->ScreenPointToRay(screen);
  }
  unclaimedTap_.Invoke(tap);
}

void InputSystem::PressScene(Vec2 screen) {
  Camera* cam = Camera::Main();
  if (!cam) return;
  const CameraRay ray = cam->ScreenPointToRay(screen);
  RaycastHit hit;
  if (!Physics::Raycast(ray.origin, ray.direction, hit, Physics::kInfinity, Physics::kAllLayers, TriggerQuery::Collide))
    return;
  // Only the object that was hit is told; unlike a widget press, this does not climb to its
  // parents.
  Send<IMouseDownHandler>(hit.gameObject, [](IMouseDownHandler& h) { h.OnMouseDown(); });
}

bool InputSystem::IsPressed(int id) const { return pointers_.count(id) > 0; }

GameObject* InputSystem::PressedObject(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : it->second.data.pressObject.GetLive();
}

bool InputSystem::IsPointerOverControl(int id) const {
  auto it = lastKnown_.find(id);
  // Casts anew at the injected position, so the answer follows widgets that moved or vanished
  // since the last event.
  return it != lastKnown_.end() && TopmostAt(it->second) != nullptr;
}

bool InputSystem::PointerHeld(int id) const {
  // A press and release replayed in one frame leave the touch Ended, so this is false while
  // PointerWentDown and PointerWentUp are both true.
  for (const Touch& t : touches_)
    if (t.fingerId == id) return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  return false;
}

Vec2 InputSystem::PointerPosition(int id) const {
  auto it = lastPosition_.find(id);
  return it == lastPosition_.end() ? Vec2{} : it->second;
}

void InputSystem::OnPhase(Phase phase) {
  if (phase == Phase::FrameBegin) RollFrame();
}

void InputSystem::RollFrame() {
  pinchDelta_ = queuedPinch_;
  queuedPinch_ = 0;
  // Ended touches were listed for one frame; they go before the queue is replayed, so those ending
  // now stay visible until the next roll.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  wentDown_.clear();
  wentUp_.clear();
  auto find = [&](int id) -> Touch* {
    for (Touch& t : touches_)
      if (t.fingerId == id) return &t;
    return nullptr;
  };
  for (const Queued& q : queued_) {
    Touch* t = find(q.id);
    switch (q.kind) {
      case Queued::Down:
        // A finger lifted and pressed again within one frame reuses its entry and place in the
        // list, while wentUp_ still records the lift.
        if (t) {
          *t = Touch{q.id, q.position, {}, TouchPhase::Began, q.claimed};
        } else {
          touches_.push_back(Touch{q.id, q.position, {}, TouchPhase::Began, q.claimed});
        }
        wentDown_.insert(q.id);
        break;
      case Queued::Move:
        if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
          // Moves add up over the frame: from 10 to 12 to 15 gives a delta of 5.
          t->deltaPosition += q.position - t->position;
          t->position = q.position;
          // A touch that began in this frame stays Began even if it has moved.
          if (t->phase == TouchPhase::Stationary && !(t->deltaPosition == Vec2{})) t->phase = TouchPhase::Moved;
        }
        break;
      case Queued::Up:
      case Queued::Cancel:
        // A release without a touch does not count as going up, though its position is still
        // recorded below.
        if (t) {
          t->deltaPosition += q.position - t->position;
          t->position = q.position;
          t->phase = q.kind == Queued::Up ? TouchPhase::Ended : TouchPhase::Canceled;
          wentUp_.insert(q.id);
        }
        break;
    }
    lastPosition_[q.id] = q.position;
  }
  queued_.clear();
}

InputSystem& Input::System() { return World::Current().Service<InputSystem>(); }
bool Input::GetMouseButtonDown(int button) { return button == 0 && System().PointerWentDown(0); }
bool Input::GetMouseButton(int button) { return button == 0 && System().PointerHeld(0); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && System().PointerWentUp(0); }
Vec3 Input::mousePosition() {
  const Vec2 p = System().PointerPosition(0);
  return {p.x, p.y, 0};
}
int Input::touchCount() { return static_cast<int>(System().Touches().size()); }
Touch Input::GetTouch(int index) {
  const auto& t = System().Touches();
  // A bad index yields a default Touch, whose phase reads Began, so callers compare with
  // touchCount() first.
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return System().Touches(); }
bool Input::IsPointerOverControl(int pointerId) { return System().IsPointerOverControl(pointerId); }

}  // namespace eng
