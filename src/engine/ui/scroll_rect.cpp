/*
 * Moves a content rectangle behind a viewport, by dragging or by a normalized position per axis.
 * Measuring is done in the viewport's local space, and each step is converted to the content's
 * parent space before it reaches the anchored position. The normalized position isn't stored but
 * worked out from the rectangles at each call, so content moved from elsewhere is taken into
 * account. Drag events count only after an accepted begin, which saves the pointer and content
 * positions that the later ones build on.
 */
#include "engine/ui/scroll_rect.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/screen.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/core/object_path.hpp"

namespace eng {

void ScrollRect::ReadFields(const Json& j) {
  horizontal = ReadBool(j, "horizontal", horizontal);
  vertical = ReadBool(j, "vertical", vertical);
  movementType = ReadEnum(j, "movementType", movementType,
                          {{"Clamped", ScrollMovement::Clamped}, {"Unrestricted", ScrollMovement::Unrestricted}});
  contentPath_ = ReadString(j, "content", "");
  viewportPath_ = ReadString(j, "viewport", "");
}

void ScrollRect::Awake() {
  EnsureRectTransform(gameObject());
  auto resolve = [&](const std::string& path, Ref<RectTransform>& into) {
    // An empty path leaves the reference unset without a message; a path that leads to no
    // rectangle is logged.
    if (path.empty()) return;
    GameObject* go = FindRelative(gameObject(), path);
    RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    if (!rt) Log::Error("ScrollRect '" + gameObject().Path() + "': no rectangle at '" + path + "'");
    into = rt;
  };
  resolve(contentPath_, content_);
  resolve(viewportPath_, viewport_);
}

// Disabling in mid-drag drops the drag: its later events are ignored and no end event is sent.
void ScrollRect::OnDisable() { dragging_ = false; }

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

UiRect ScrollRect::ContentInView() {
  RectTransform* c = content_.Get();
  RectTransform* v = viewport();
  if (!c || !v) return {};
  const auto corners = c->WorldCorners();
  // The viewport's Transform must agree with its rectangle before points are converted through it.
  v->SyncChain();
  // Starts from a real corner, since starting from zero would force the origin into the box. Going
  // through all the corners also covers content that is rotated against the viewport.
  Vec3 lo = v->transform().InverseTransformPoint(corners[0]), hi = lo;
  for (const Vec3& p : corners) {
    const Vec3 l = v->transform().InverseTransformPoint(p);
    lo = {std::min(lo.x, l.x), std::min(lo.y, l.y), 0};
    hi = {std::max(hi.x, l.x), std::max(hi.y, l.y), 0};
  }
  return UiRect::FromMinMax({lo.x, lo.y}, {hi.x, hi.y});
}

Vec2 ScrollRect::NormalizedPosition() {
  const UiRect view = viewport() ? viewport()->Rect() : UiRect{};
  const UiRect content = ContentInView();
  const float hiddenX = content.width - view.width, hiddenY = content.height - view.height;
  // The share of the hidden length that lies before the view's left or bottom edge. A view 300
  // high from y -150 over content 1000 high from -500 hides 700, so (-150 + 500) / 700 = 0.5.
  // Content that fits gives 0 instead of a division by almost nothing.
  return {hiddenX > 1e-4f ? (view.x - content.x) / hiddenX : 0.0f,
          hiddenY > 1e-4f ? (view.y - content.y) / hiddenY : 0.0f};
}

void ScrollRect::MoveContent(Vec2 viewDelta) {
  RectTransform* c = content_.Get();
  RectTransform* v = viewport();
  if (!c || !v) return;
  // The same step expressed in the content's parent space, where its anchored position lives.
  const Transform& vt = v->transform();
  // Two points are converted and subtracted, so that the offsets between the spaces cancel out and
  // only rotation and scale act on the step.
  const Vec3 w0 = vt.TransformPoint({0, 0, 0}), w1 = vt.TransformPoint({viewDelta.x, viewDelta.y, 0});
  Vec2 delta = viewDelta;
  if (const Transform* parent = c->transform().Parent()) {
    const Vec3 p0 = parent->InverseTransformPoint(w0), p1 = parent->InverseTransformPoint(w1);
    delta = {p1.x - p0.x, p1.y - p0.y};
  }
  c->SetAnchoredPosition(c->AnchoredPosition() + delta);
}

void ScrollRect::SetAxis(int axis, float value) {
  const UiRect view = viewport() ? viewport()->Rect() : UiRect{};
  const UiRect content = ContentInView();
  const float hidden = axis == 0 ? content.width - view.width : content.height - view.height;
  if (hidden <= 1e-4f) return;
  // The position formula solved for the content's edge: with a view from -150 and 700 hidden,
  // value 1 wants the edge at -850. The value isn't clamped here.
  const float wantMin = (axis == 0 ? view.x : view.y) - value * hidden;
  const float step = wantMin - (axis == 0 ? content.x : content.y);
  MoveContent(axis == 0 ? Vec2{step, 0} : Vec2{0, step});
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
  const Vec2 before = NormalizedPosition();
  SetAxis(0, position.x);
  SetAxis(1, position.y);
  // Measured again rather than taken from the argument, because an axis with nothing hidden
  // doesn't move. Listeners hear only of a real change.
  const Vec2 after = NormalizedPosition();
  if (!(after == before)) onValueChanged.Invoke(after);
}

// The other axis gets its present value back, so it stays in place.
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* v = viewport();
  if (!content_.Get() || !v || !IsActiveAndEnabled()) return;
  // From where the finger came down, so the content keeps under it past the drag threshold.
  const auto local = v->UiToLocal(UiSpace::ScreenToUi(data.pressPosition));
  if (!local) return;
  dragging_ = true;
  dragStartPointer_ = *local;
  dragStartContent_ = content_->AnchoredPosition();
  onBeginDrag.Invoke(data);
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* c = content_.Get();
  RectTransform* v = viewport();
  if (!dragging_ || !c || !v) return;
  const auto local = v->UiToLocal(data.UiPosition());
  if (!local) return;
  // Read before the content is put back to its start, so the change is judged against the previous
  // event and not against the start of the drag.
  const Vec2 before = NormalizedPosition();
  // Back to where the drag began, then the whole way the finger went, on the free axes.
  c->SetAnchoredPosition(dragStartContent_);
  // Working from the start keeps rounding errors from adding up. It also means that a finger which
  // has gone past the end must come back over that extra distance before clamped content moves
  // again.
  const Vec2 moved = *local - dragStartPointer_;
  MoveContent({horizontal ? moved.x : 0.0f, vertical ? moved.y : 0.0f});
  if (movementType == ScrollMovement::Clamped) {
    const UiRect view = v->Rect();
    const UiRect content = ContentInView();
    for (int axis = 0; axis < 2; ++axis) {
      const float hidden = axis == 0 ? content.width - view.width : content.height - view.height;
      // Read afresh for each axis, since correcting the first may have moved the content.
      const Vec2 now = NormalizedPosition();
      const float value = axis == 0 ? now.x : now.y;
      if (hidden <= 1e-4f) {
        // Nothing to scroll on this axis: the content stays where it was.
        const Vec2 a = c->AnchoredPosition();
        c->SetAnchoredPosition(axis == 0 ? Vec2{dragStartContent_.x, a.y} : Vec2{a.x, dragStartContent_.y});
      } else if (value < 0 || value > 1) {
        SetAxis(axis, Clamp01(value));
      }
    }
  }
  const Vec2 after = NormalizedPosition();
  if (!(after == before)) onValueChanged.Invoke(after);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  // An end event goes out only for a drag whose begin was accepted and that wasn't cut off by
  // disabling.
  if (!dragging_) return;
  dragging_ = false;
  onEndDrag.Invoke(data);
}

}  // namespace eng
