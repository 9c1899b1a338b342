/*
 * Derives rectangles from anchors, pivot and size delta, and keeps the anchored position in step
 * with the Transform's local position. Sizes are not stored but worked out from the parent chain
 * on each request. Public getters first let the UiSystem finish pending layout, while the variants
 * ending in Now skip that and serve the layout pass itself. Setters go through Change, and SyncIn
 * decides whether the Transform or the anchored position gives way.
 */
#include "engine/ui/rect_transform.hpp"

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/screen.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

void RectTransform::ReadFields(const Json& j) {
  anchorMin_ = ReadVec2(j, "anchorMin", anchorMin_);
  anchorMax_ = ReadVec2(j, "anchorMax", anchorMax_);
  pivot_ = ReadVec2(j, "pivot", pivot_);
  sizeDelta_ = ReadVec2(j, "sizeDelta", sizeDelta_);
  if (j.contains("anchoredPosition")) {
    anchoredPosition_ = ReadVec2(j, "anchoredPosition", {});
    // Makes the first sync move the object to this position instead of adopting the Transform's.
    anchoredExplicit_ = true;
  }
}

RectTransform::~RectTransform() {
  // The observer slot may belong to someone else, so it is emptied only if it holds this object's
  // own watch.
  if (awake_ && transform().Observer() == &positionWatch_) transform().SetObserver(nullptr);
}

void RectTransform::Awake() {
  awake_ = true;
  ui_ = &world().Service<UiSystem>();
  positionWatch_.owner = this;
  if (!transform().Observer()) transform().SetObserver(&positionWatch_);
  SyncSelf();
}

void RectTransform::OnEnable() { MarkDirty(); }
void RectTransform::OnDisable() { MarkDirty(); }

void RectTransform::MarkDirty() {
  // ui_ is null until Awake, so changes made before then mark nothing.
  if (ui_) ui_->MarkLayoutDirty(gameObject());
}

void RectTransform::EnsureLayout() const {
  if (ui_ && ui_->LayoutPending()) ui_->EnsureLayout(gameObject());
}

// Wraps each setter in two syncs and marks the layout dirty only if a value really differs
// afterwards, so repeating a setting starts no new layout.
template <class Apply>
void RectTransform::Change(Apply&& apply) {
  // Neither sync changes the parent's rectangle: it is worked out once for both.
  std::optional<UiRect> parentRect;
  bool hasParent = false;
  const auto sync = [&] {
    if (!awake_) return;
    if (DrivenByCanvas()) return SyncToScreen();
    if (!parentRect) {
      const RectTransform* p = ParentRect();
      hasParent = p != nullptr;
      parentRect = p ? p->RectNow() : UiRect{};
    }
    SyncIn(hasParent ? &*parentRect : nullptr);
  };
  sync();  // take in a pending Transform move under the old values first
  // This tuple holds references to the live fields, while the next one copies their values;
  // comparing them after apply() shows whether anything changed.
  const auto before = std::tie(anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_, anchoredExplicit_);
  const std::tuple<Vec2, Vec2, Vec2, Vec2, Vec2, bool> was = before;
  apply();
  sync();  // then place the object by the new ones
  if (was != before) MarkDirty();
}

Vec2 RectTransform::AnchorMin() const {
  EnsureLayout();
  return anchorMin_;
}
Vec2 RectTransform::AnchorMax() const {
  EnsureLayout();
  return anchorMax_;
}
Vec2 RectTransform::Pivot() const {
  EnsureLayout();
  return pivot_;
}
Vec2 RectTransform::SizeDelta() const {
  EnsureLayout();
  return sizeDelta_;
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Change([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
  Change([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Change([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(Vec2 v) {
  Change([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
  Change([&] { sizeDelta_ = v; });
}

void RectTransform::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 anchoredPosition) {
  Change([&] {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    sizeDelta_ = sizeDelta;
    anchoredPosition_ = anchoredPosition;
    anchoredExplicit_ = true;
  });
}

Vec2 RectTransform::AnchoredPosition() {
  EnsureLayout();
  // The Transform may have been moved directly since the last sync; this takes that move in before
  // answering.
  SyncSelf();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Change([&] {
    anchoredPosition_ = v;
    anchoredExplicit_ = true;
  });
}

const RectTransform::Links& RectTransform::LinksNow() const {
  if (!shapeStamp_) shapeStamp_ = &gameObject().world().ShapeStamp();
  const uint64_t stamp = *shapeStamp_;
  // The component lookups are repeated only when the world's shape stamp has changed. Just the
  // direct parent counts: if it has no RectTransform, this rectangle has no parent rectangle.
  if (links_.stamp != stamp) {
    const GameObject& go = gameObject();
    const Transform* p = go.transform().Parent();
    links_ = {stamp, p ? p->gameObject().GetComponent<RectTransform>() : nullptr, go.GetComponent<Canvas>()};
  }
  return links_;
}

RectTransform* RectTransform::ParentRect() const { return LinksNow().parent; }

namespace {
bool IsRootCanvas(const Canvas* canvas) { return canvas && canvas->Enabled() && canvas->IsRootCanvas(); }
}  // namespace

bool RectTransform::DrivenByCanvas() const { return IsRootCanvas(LinksNow().canvas); }

Vec2 RectTransform::Size() const {
  EnsureLayout();
  return SizeNow();
}

Vec2 RectTransform::SizeNow() const {
  const Links links = LinksNow();
  if (awake_ && IsRootCanvas(links.canvas)) return UiSpace::Size();
  // Recurses upwards until a root canvas, which has the screen's size, or a rectangle without a
  // parent, whose size is its size delta alone.
  return SizeIn(links.parent ? links.parent->SizeNow() : Vec2{});
}

Vec2 RectTransform::SizeIn(Vec2 parentSize) const {
  // In a parent 800 wide, anchors at 0.25 and 0.75 span 400, and a size delta of -20 leaves 380.
  return {parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
          parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

void RectTransform::SetSize(Vec2 size) {
  Vec2 parentSize{};
  if (RectTransform* p = ParentRect()) parentSize = p->SizeNow();
  // Inverts SizeIn: a width of 300 across that same span of 400 needs a size delta of -100.
  SetSizeDelta({size.x - parentSize.x * (anchorMax_.x - anchorMin_.x),
                size.y - parentSize.y * (anchorMax_.y - anchorMin_.y)});
}

UiRect RectTransform::Rect() const {
  EnsureLayout();
  return RectNow();
}

UiRect RectTransform::RectNow() const {
  const Links links = LinksNow();
  if (awake_ && IsRootCanvas(links.canvas)) {
    const Vec2 s = UiSpace::Size();
    // A root canvas is centred whatever its pivot, matching the position that SyncToScreen gives
    // it.
    return {-0.5f * s.x, -0.5f * s.y, s.x, s.y};
  }
  const Vec2 s = SizeIn(links.parent ? links.parent->SizeNow() : Vec2{});
  // The pivot is the local origin: a size of 200 by 100 with pivot (0.5, 0) starts at (-100, 0).
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference(const UiRect* pr) const {
  if (!pr) return {};
  // The anchored position is measured from the point that lies at the pivot's fraction between the
  // anchors. With a parent from x = -400, 800 wide, anchors 0 and 0.5 and pivot 0.5, the fraction
  // is 0.25 and the point is at -200.
  const Vec2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
               anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {pr->x + pr->width * a.x, pr->y + pr->height * a.y};
}

void RectTransform::SyncSelf() {
  if (!awake_) return;
  if (DrivenByCanvas()) return SyncToScreen();
  const RectTransform* p = ParentRect();
  const UiRect pr = p ? p->RectNow() : UiRect{};
  SyncIn(p ? &pr : nullptr);
}

void RectTransform::SyncToScreen() {
  // A root canvas covers the screen in UI space: centred on it, unrotated, unscaled.
  Transform& t = transform();
  const Vec2 size = UiSpace::Size();
  const Vec3 centre{size.x * 0.5f, size.y * 0.5f, 0};
  // Each value is compared before it is written, so a canvas already in place causes no Transform
  // change.
  if (!Approx(t.Position(), centre, 1e-4f)) t.SetPosition(centre);
  if (Quat::Angle(t.LocalRotation(), Quat::Identity()) > 1e-3f) t.SetLocalRotation(Quat::Identity());
  if (!(t.LocalScale() == Vec3::One())) t.SetLocalScale(Vec3::One());
  const Vec3 lp = t.LocalPosition();
  lastLocal_ = {lp.x, lp.y};
  synced_ = true;
}

void RectTransform::SyncIn(const UiRect* parentRect) {
  Transform& t = transform();
  const Vec2 ref = AnchorReference(parentRect);
  const Vec3 lp = t.LocalPosition();
  // A local position other than the one last recorded means that other code moved the Transform.
  const bool movedOutside = synced_ && (lp.x != lastLocal_.x || lp.y != lastLocal_.y);
  // Here the Transform wins and the anchored position is recomputed: with the reference at -200
  // and the object moved to -150, it becomes 50. Otherwise the anchored position wins, so if the
  // reference later shifts to -300 the object follows to -250.
  if ((!synced_ && !anchoredExplicit_) || movedOutside) {
    anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
    lastLocal_ = {lp.x, lp.y};
    synced_ = true;
    return;
  }
  synced_ = true;
  const Vec2 target = ref + anchoredPosition_;
  // Only x and y are driven by the layout; z keeps whatever the Transform holds.
  if (lp.x != target.x || lp.y != target.y) t.SetLocalPosition({target.x, target.y, lp.z});
  lastLocal_ = target;
}

void RectTransform::SyncChain() {
  EnsureLayout();
  SyncChainNow();
}

void RectTransform::SyncChainNow() {
  std::vector<RectTransform*> chain;
  for (RectTransform* r = this; r; r = r->ParentRect()) chain.push_back(r);
  // Outermost first, because each rectangle's place in the world depends on its ancestors already
  // being in position.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SyncSelf();
}

std::array<Vec3, 4> RectTransform::WorldCorners() {
  SyncChain();
  const UiRect r = RectNow();
  const Transform& t = transform();
  // The order is bottom left, top left, top right, bottom right in the rectangle's own axes.
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

Vec3 RectTransform::WorldCenter() {
  SyncChain();
  const UiRect r = RectNow();
  return transform().TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
}

UiRect RectTransform::WorldBounds() {
  const auto c = WorldCorners();
  // The box is aligned to the world axes, so for a rotated rectangle it is larger than the
  // rectangle itself.
  Vec2 lo{c[0].x, c[0].y}, hi = lo;
  for (const Vec3& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return UiRect::FromMinMax(lo, hi);
}

bool RectTransform::IsDegenerate() const {
  const Vec3 s = transform().LossyScale();
  return std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f;
}

std::optional<Vec2> RectTransform::UiToLocal(Vec2 uiPoint) {
  SyncChain();
  // A scale of zero on either axis flattens the rectangle and cannot be inverted.
  if (IsDegenerate()) return std::nullopt;
  const Transform& t = transform();
  // Where the line through the point, perpendicular to the screen, meets this rectangle's plane.
  const Vec3 normal = t.Rotation() * Vec3::Forward();
  // The plane is nearly edge-on to the line, and the division below would blow up.
  if (std::fabs(normal.z) < 1e-4f) return std::nullopt;
  const Vec3 origin{uiPoint.x, uiPoint.y, 0};
  // Solves for the z offset that puts the point on the plane: the normal's dot product with the
  // vector to the plane, divided by the normal's z.
  const float depth = Vec3::Dot(normal, t.Position() - origin) / normal.z;
  const Vec3 local = t.InverseTransformPoint(origin + Vec3{0, 0, depth});
  return Vec2{local.x, local.y};
}

bool RectTransform::ContainsUiPoint(Vec2 uiPoint) {
  const auto local = UiToLocal(uiPoint);
  // UiToLocal has already settled the layout and synced the chain, so RectNow is current; a point
  // that cannot be projected counts as outside.
  return local && RectNow().Contains(*local);
}

RectTransform& EnsureRectTransform(GameObject& go) {
  // An existing rectangle is reused, so several components on one object can each call this from
  // Awake.
  if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
  return *go.AddComponent<RectTransform>();
}

}  // namespace eng
