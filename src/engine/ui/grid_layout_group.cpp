/*
 * Places the children in equal cells, row by row. ColumnsFor chooses the column count and
 * BlockSize turns it into the space the cells take; PreferredSize and Arrange both use the pair,
 * so the size asked for matches the size filled.
 */
#include "engine/ui/grid_layout_group.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {

void GridLayoutGroup::ReadFields(const Json& j) {
  ReadLayoutFields(j);
  cellSize = ReadVec2(j, "cellSize", cellSize);
  spacing = ReadVec2(j, "spacing", spacing);
  constraint = ReadEnum(j, "constraint", constraint,
                        {{"Flexible", GridConstraint::Flexible},
                         {"FixedColumnCount", GridConstraint::FixedColumnCount},
                         {"FixedRowCount", GridConstraint::FixedRowCount}});
  constraintCount = ReadInt(j, "constraintCount", constraintCount);
  if (constraintCount < 1) throw FieldError("constraintCount", "expected 1 or more");
}

// Writes from slot 5 on and leaves the lower ones alone. A new field that affects the layout needs
// its own slot here, or a change to it will not show in the settings.
void GridLayoutGroup::AddSettings(LayoutSettings& v) const {
  v[5] = cellSize.x;
  v[6] = cellSize.y;
  v[7] = spacing.x;
  v[8] = spacing.y;
  v[9] = static_cast<float>(constraint);
  v[10] = static_cast<float>(constraintCount);
}

int GridLayoutGroup::ColumnsFor(int n) const {
  // The field is public and may be set below 1 after reading; it is a divisor below.
  const int count = std::max(1, constraintCount);
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      return count;
    case GridConstraint::FixedRowCount:
      // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns. With no children the result
      // is still 1, which keeps later divisions valid.
      return std::max(1, (n + count - 1) / count);
    case GridConstraint::Flexible:
      break;
  }
  const float availW = gameObject().GetComponent<RectTransform>()->Size().x - padding.left - padding.right;
  const float step = cellSize.x + spacing.x;
  // Cells that do not advance would divide by zero or less, so all children go in one row.
  if (step <= 0) return std::max(1, n);
  // The last column needs no gap after it, hence the added spacing: 320 wide with cells of 100 and
  // gaps of 10 gives 330 / 110 = 3 columns. The small extra absorbs float rounding.
  return std::max(1, static_cast<int>(std::floor((availW + spacing.x + 1e-3f) / step)));
}

namespace {
Vec2 BlockSize(int n, int cols, Vec2 cell, Vec2 spacing) {
  // Without this an empty grid would count minus one gap.
  if (n == 0) return {};
  // A row that is not full counts only its children, so 3 children in 5 columns are aligned as a
  // block 3 cells wide.
  const int shownCols = std::min(cols, n);
  const int rows = (n + cols - 1) / cols;
  return {shownCols * cell.x + (shownCols - 1) * spacing.x, rows * cell.y + (rows - 1) * spacing.y};
}
}  // namespace

Vec2 GridLayoutGroup::PreferredSize() {
  const int n = static_cast<int>(LayoutChildren().size());
  const Vec2 block = BlockSize(n, ColumnsFor(n), cellSize, spacing);
  return {block.x + padding.left + padding.right, block.y + padding.top + padding.bottom};
}

void GridLayoutGroup::Arrange() {
  const auto children = LayoutChildren();
  const int n = static_cast<int>(children.size());
  const int cols = ColumnsFor(n);
  const Vec2 block = BlockSize(n, cols, cellSize, spacing);
  const UiRect r = gameObject().GetComponent<RectTransform>()->Rect();
  const float availW = r.width - padding.left - padding.right;
  const float availH = r.height - padding.top - padding.bottom;
  const Vec2 align = AlignmentFactors(childAlignment);
  // The factor shares out the spare space: 40 spare units at 0.5 shift the block by 20. A block
  // larger than the area makes the spare negative and moves it past the padding.
  const float left = padding.left + (availW - block.x) * align.x;
  const float top = padding.top + (availH - block.y) * align.y;
  for (int i = 0; i < n; ++i) {
    const int col = i % cols, row = i / cols;
    PlaceChild(*children[static_cast<size_t>(i)], left + col * (cellSize.x + spacing.x),
               top + row * (cellSize.y + spacing.y), cellSize);
  }
}

}  // namespace eng
