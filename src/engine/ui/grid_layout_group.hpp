// Children in a grid of equal cells, filled row by row from the top left.
#pragma once
#include "engine/ui/layout_group.hpp"

namespace eng {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{};
  // Flexible fits as many columns as the width allows.
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void ReadFields(const Json& j);
  Vec2 PreferredSize() override;
  void Arrange() override;

  int ColumnsFor(int childCount) const;

 protected:
  void AddSettings(LayoutSettings& v) const override;
};

}  // namespace eng
