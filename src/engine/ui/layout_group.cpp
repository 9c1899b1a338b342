/*
 * Measures and places the children of row and column groups. While enabled, a group is watched by
 * the UiSystem through Settings(), so edits to its plain fields lead to a new layout.
 * PreferredSize works upwards, asking nested groups for their needs, while Arrange works downwards
 * from the group's present rectangle. Both take their children from LayoutChildren and use one
 * code path for the two directions, chosen by vertical_.
 */
#include "engine/ui/layout_group.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

void LayoutGroup::Awake() { EnsureRectTransform(gameObject()); }

void LayoutGroup::OnEnable() {
  UiSystem& ui = world().Service<UiSystem>();
  ui.Watch(*this, [](const Component& c) { return static_cast<const LayoutGroup&>(c).Settings(); });
  ui.MarkLayoutDirty(gameObject());
}

void LayoutGroup::OnDisable() {
  UiSystem& ui = world().Service<UiSystem>();
  ui.Unwatch(*this);
  // Marked after unwatching too, because the layout around a group that drops out may change.
  ui.MarkLayoutDirty(gameObject());
}

LayoutSettings LayoutGroup::Settings() const {
  // Zero-filled, so slots that no group writes compare equal from frame to frame.
  LayoutSettings v{};
  v[0] = padding.left;
  v[1] = padding.right;
  v[2] = padding.top;
  v[3] = padding.bottom;
  v[4] = static_cast<float>(childAlignment);
  AddSettings(v);
  return v;
}

void LayoutGroup::ReadLayoutFields(const Json& j) {
  if (auto it = j.find("padding"); it != j.end()) {
    if (!it->is_object()) throw FieldError("padding", "expected {left, right, top, bottom}");
    // A padding object replaces all four sides: one it leaves out becomes 0 rather than keeping
    // its value. Without a padding object nothing changes.
    padding.left = ReadFloat(*it, "left", 0);
    padding.right = ReadFloat(*it, "right", 0);
    padding.top = ReadFloat(*it, "top", 0);
    padding.bottom = ReadFloat(*it, "bottom", 0);
  }
  childAlignment = ReadEnum(j, "childAlignment", childAlignment, TextAnchorNames());
}

void LayoutGroup::Rebuild() { LayoutRebuilder::Rebuild(*gameObject().GetComponent<RectTransform>()); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* ch : transform().Children()) {
    GameObject& go = ch->gameObject();
    // Tests the child's own flag, not the hierarchy, so a group under an inactive parent still
    // counts its children.
    if (!go.ActiveSelf() || go.IsDestroying()) continue;
    if (auto* rt = go.GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

void LayoutGroup::PlaceChild(RectTransform& child, float left, float top, Vec2 size) {
  const Vec2 pivot = child.Pivot();
  // With both anchors on the top-left corner the size delta is the size itself, and the position
  // is that of the pivot, with y pointing up. For left 10, top 20, size 100 by 40 and a centred
  // pivot it is (60, -40).
  child.SetLayout({0, 1}, {0, 1}, size, {left + pivot.x * size.x, -(top + (1 - pivot.y) * size.y)});
}

Vec2 LayoutGroup::ChildSize(RectTransform& child, bool preferWidth, bool preferHeight) {
  Vec2 s = child.Size();
  if (preferWidth || preferHeight) {
    // Only an enabled nested group has a preferred size to offer; any other child keeps its
    // current size even when controlled.
    if (auto* nested = child.gameObject().GetComponent<LayoutGroup>(); nested && nested->Enabled()) {
      const Vec2 p = nested->PreferredSize();
      if (preferWidth) s.x = p.x;
      if (preferHeight) s.y = p.y;
    }
  }
  return s;
}

void HorizontalOrVerticalLayoutGroup::ReadFields(const Json& j) {
  ReadLayoutFields(j);
  spacing = ReadFloat(j, "spacing", spacing);
  childControlWidth = ReadBool(j, "childControlWidth", childControlWidth);
  childControlHeight = ReadBool(j, "childControlHeight", childControlHeight);
}

void HorizontalOrVerticalLayoutGroup::AddSettings(LayoutSettings& v) const {
  v[5] = spacing;
  v[6] = childControlWidth ? 1.0f : 0.0f;
  v[7] = childControlHeight ? 1.0f : 0.0f;
}

Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
  const auto children = LayoutChildren();
  float along = 0, across = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    const Vec2 s = ChildSize(*children[i], childControlWidth, childControlHeight);
    // Spacing goes between children only: heights 30 and 40 with spacing 5 make 75, and padding of
    // 10 above and below brings a column to 95.
    along += (vertical_ ? s.y : s.x) + (i > 0 ? spacing : 0);
    across = std::max(across, vertical_ ? s.x : s.y);
  }
  const float padX = padding.left + padding.right, padY = padding.top + padding.bottom;
  return vertical_ ? Vec2{across + padX, along + padY} : Vec2{along + padX, across + padY};
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
  const auto children = LayoutChildren();
  const UiRect r = gameObject().GetComponent<RectTransform>()->Rect();
  const float availW = r.width - padding.left - padding.right;
  const float availH = r.height - padding.top - padding.bottom;
  const Vec2 align = AlignmentFactors(childAlignment);

  // A controlled size runs across the line (stretch) or along it (a nested group's length).
  std::vector<Vec2> sizes;
  // The starting position depends on the total length, so every child is measured before the first
  // is placed.
  float total = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    const bool preferW = childControlWidth && !vertical_, preferH = childControlHeight && vertical_;
    Vec2 s = ChildSize(*children[i], preferW, preferH);
    // Across the line a controlled child takes the available space, where PreferredSize, having no
    // rectangle to fill, asks for its preferred size.
    if (vertical_ && childControlWidth) s.x = availW;
    if (!vertical_ && childControlHeight) s.y = availH;
    sizes.push_back(s);
    total += (vertical_ ? s.y : s.x) + (i > 0 ? spacing : 0);
  }
  // The leftover space is shared out by the alignment factor: 200 available, 95 used and a factor
  // of 0.5 shift the line by 52.5. When children overflow, the leftover is negative and the line
  // starts before the padding edge unless the factor is 0.
  float pos = vertical_ ? padding.top + (availH - total) * align.y : padding.left + (availW - total) * align.x;
  for (size_t i = 0; i < children.size(); ++i) {
    const Vec2 s = sizes[i];
    if (vertical_) {
      PlaceChild(*children[i], padding.left + (availW - s.x) * align.x, pos, s);
      pos += s.y + spacing;
    } else {
      PlaceChild(*children[i], pos, padding.top + (availH - s.y) * align.y, s);
      pos += s.x + spacing;
    }
  }
}

}  // namespace eng
