// The rectangle of a UI object inside its parent's rectangle: anchors (fractions of the
// parent), pivot, size delta and anchored position (the pivot's offset from the anchors).
// The object's Transform stays the truth for local position, scale and z rotation: a direct
// move of the Transform (a tween, a world placement) is taken back into the anchored position
// at the next sync, and an anchored change is written to the Transform at once.
// A change of any of these, or of the Transform's local position, marks the layout of the
// tree dirty; every read below first lays out a dirty tree (see UiSystem).
#pragma once
#include <array>
#include <functional>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/ui_rect.hpp"

namespace eng {

class Canvas;
class UiSystem;

class RectTransform : public Component {
 public:
  ~RectTransform() override;
  void ReadFields(const Json& j);

  Vec2 AnchorMin() const;
  Vec2 AnchorMax() const;
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  Vec2 Pivot() const;
  void SetPivot(Vec2 v);
  Vec2 SizeDelta() const;
  void SetSizeDelta(Vec2 v);
  // The pivot's offset from the anchor reference point, in the parent's units.
  Vec2 AnchoredPosition();
  void SetAnchoredPosition(Vec2 v);

  // Size of this rectangle given its parent's current size.
  Vec2 Size() const;
  // Sets the size delta so that the rectangle has this size under its present anchors.
  void SetSize(Vec2 size);
  // Anchors, size delta and anchored position in one change (a layout group placing a child).
  void SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 anchoredPosition);
  // This rectangle in its own local space (relative to the pivot).
  UiRect Rect() const;

  // Corners in UI space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> WorldCorners();
  Vec3 WorldCenter();
  // The axis-aligned bounds of the corners in UI space.
  UiRect WorldBounds();
  // Zero scale on x or y somewhere up the tree: nothing to see or touch.
  bool IsDegenerate() const;
  // A UI-space point in local rectangle coordinates; none at zero scale or when edge-on.
  std::optional<Vec2> UiToLocal(Vec2 uiPoint);
  bool ContainsUiPoint(Vec2 uiPoint);

  // Takes a direct Transform move into the anchored position, or writes the anchored
  // position to the Transform when the parent's rectangle changed. Ancestors first.
  void SyncChain();
  // The same without laying out a dirty tree first (the layout pass itself).
  void SyncChainNow();
  // This object only, assuming its ancestors are already in sync.
  void SyncSelf();

  // The nearest rectangle up the tree, if the parent has one.
  RectTransform* ParentRect() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Hears the Transform's local position (a member, so the class keeps one base for fast casts).
  struct PositionWatch final : TransformObserver {
    RectTransform* owner = nullptr;
    void OnLocalPositionChanged() override { owner->MarkDirty(); }
  };
  // The parent's rectangle and this object's canvas: a pass asks for them at every level of every
  // size it works out, so they are looked up again only after the world's shape changed.
  struct Links {
    uint64_t stamp = ~uint64_t{0};
    RectTransform* parent = nullptr;
    Canvas* canvas = nullptr;
  };
  const Links& LinksNow() const;
  // A dirty tree is laid out before a read.
  void EnsureLayout() const;
  void MarkDirty();
  Vec2 SizeNow() const;
  UiRect RectNow() const;
  bool DrivenByCanvas() const;
  // The size under a parent of parentSize (when no canvas drives this one).
  Vec2 SizeIn(Vec2 parentSize) const;
  // Where the anchored position is measured from, inside the parent's rectangle (none: the origin).
  Vec2 AnchorReference(const UiRect* parentRect) const;
  // SyncSelf with the parent's rectangle already worked out.
  void SyncIn(const UiRect* parentRect);
  void SyncToScreen();
  template <class Apply>
  void Change(Apply&& apply);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{};
  bool anchoredExplicit_ = false;  // set before the first sync: it wins over the Transform
  bool synced_ = false;
  bool awake_ = false;
  Vec2 lastLocal_{};  // the local position this component last wrote or accepted
  UiSystem* ui_ = nullptr;  // set when awake
  mutable Links links_;
  mutable const uint64_t* shapeStamp_ = nullptr;  // the world's, kept at hand
  PositionWatch positionWatch_;
};

// The rectangle of an object, added when it has none (widgets need one).
RectTransform& EnsureRectTransform(GameObject& go);

}  // namespace eng
