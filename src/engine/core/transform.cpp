/*
 * Computes world poses by walking up the parent chain on each call, with nothing cached, and edits
 * the tree those walks follow. The world position and rotation setters convert through the parent
 * and end in the local setters, which keeps the observer and the Euler hint in step. A link is
 * stored on both sides, in parent_ and in the parent's children_, and both must change together.
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace eng {

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q;
  // The stored angles no longer describe this rotation, so LocalEulerAngles has to derive them
  // from the quaternion.
  eulerHintValid_ = false;
}

Vec3 Transform::LocalEulerAngles() const { return eulerHintValid_ ? eulerHint_ : localRotation_.EulerAngles(); }

// Setting 370 degrees reads back as 370, although the quaternion describes the same turn as 10.
void Transform::SetLocalEulerAngles(Vec3 degrees) {
  localRotation_ = Quat::Euler(degrees);
  eulerHint_ = degrees;
  eulerHintValid_ = true;
}

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

// The parent's rotation stands on the left, so the object's own turn is applied first.
Quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quat world) {
  SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * world : world);
}

// Multiplies the scales axis by axis and leaves rotations out: (2,1,1) over (3,1,1) gives (6,1,1).
// With a turned child under an uneven scale this is only an approximation.
Vec3 Transform::LossyScale() const {
  return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

namespace {
// A grouping object (no offset, turn or scale: the map's student and passer-by nodes) moves a
// finite point by nothing; adding its +0 offset gives the very bits the full formula gives, the
// sign of a zero included, without the rotation.
bool PassesThrough(Vec3 offset, Quat turn, Vec3 scale, Vec3 point) {
  // An offset of -0 is refused because adding it can keep a negative zero that +0 would clear.
  // Infinite or NaN points take the full formula, where infinity times zero becomes NaN.
  return offset.x == 0 && offset.y == 0 && offset.z == 0 && !std::signbit(offset.x) && !std::signbit(offset.y) &&
         !std::signbit(offset.z) && turn.x == 0 && turn.y == 0 && turn.z == 0 && turn.w == 1 && scale.x == 1 &&
         scale.y == 1 && scale.z == 1 && std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
  const Vec3 p = PassesThrough(localPosition_, localRotation_, localScale_, local)
                     ? localPosition_ + local
                     : localPosition_ + localRotation_ * Vec3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undoes TransformPoint in reverse order, outermost parent first. Without a parent or rotation,
  // position (1,0,0) and scale 2 take the world point (5,0,0) to (4,0,0) and then to (2,0,0).
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 v = localRotation_.Inverse() * (p - localPosition_);
  if (localScale_.x == 1 && localScale_.y == 1 && localScale_.z == 1) return v;  // a division by 1 changes no bit
  // An axis scaled to zero cannot be inverted, so it yields 0 instead of infinity or NaN.
  auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
  return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
  Vec3 d = worldPoint - Position();
  // A point this close gives no usable direction, so the rotation is kept.
  if (d.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
  Vec3 wp{}, ws{};
  Quat wr{};
  // The world pose must be read before the links change, since these getters walk the current
  // parent chain.
  if (worldPositionStays) {
    wp = Position();
    wr = Rotation();
    ws = LossyScale();
  }
  GameObject& go = gameObject();
  Transform* former = parent_;
  go.BeforeReparent();
  Detach();
  parent_ = parent;
  // Needed even after Detach, which returns early without a signal when there was no former
  // parent.
  go.world().ShapeChanged();
  if (parent) parent->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Divides the old world scale by the new parent's: 6 under a parent of 2 gives a local 3.
    Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  go.AfterReparent();
  go.world().NotifyHierarchyChanged(go, former);
}

void Transform::Detach() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
  gameObject().world().ShapeChanged();
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform, so it counts as its own child; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  const int was = GetSiblingIndex();
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts in the list without this child: in A, B, C, moving A to 2 gives B, C, A.
  // Clamping makes any oversized index mean the last place.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  if (index != was) gameObject().world().NotifyHierarchyChanged(gameObject(), parent_);
}

// Takes the first child with a matching name at each step and never goes back to try a namesake.
// An empty path returns this transform, and "Panel/" finds the same as "Panel".
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->gameObject().Name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

}  // namespace eng
