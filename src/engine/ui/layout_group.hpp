// Layout groups place their active children (inactive ones take no space) inside their own
// rectangle minus padding. A placed child is anchored at the group's top-left corner and
// sized and positioned by the group. Layout runs when something it depends on changed (at the
// end of the frame, or when a rectangle is read), or at once through Rebuild() /
// LayoutRebuilder::ForceRebuildLayoutImmediate.
#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/text_anchor.hpp"

namespace eng {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The size this group needs for its children (padding included).
  virtual Vec2 PreferredSize() = 0;
  // Places the children in the group's present rectangle.
  virtual void Arrange() = 0;
  // Lays out this group's branch now.
  void Rebuild();

  // The settings in plain fields, compared by the ui system each frame.
  LayoutSettings Settings() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // The settings of the derived group, from index 5 on (padding and alignment come first).
  virtual void AddSettings(LayoutSettings& v) const = 0;
  void ReadLayoutFields(const Json& j);
  // Active children with a rectangle, in child order.
  std::vector<RectTransform*> LayoutChildren() const;
  // Puts a child with its top-left corner at (left, top) measured from the group's top-left.
  static void PlaceChild(RectTransform& child, float left, float top, Vec2 size);
  // A child's size along the layout: a nested group's preferred size when it is controlled.
  static Vec2 ChildSize(RectTransform& child, bool preferWidth, bool preferHeight);
};

// Children in a column (vertical) or a row (horizontal), spacing between them. A group that
// controls the width (height) of its children stretches them across a column (row), or gives
// nested groups their preferred length along a row (column).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;

  void ReadFields(const Json& j);
  Vec2 PreferredSize() override;
  void Arrange() override;

 protected:
  void AddSettings(LayoutSettings& v) const override;
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace eng
