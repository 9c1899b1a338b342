/*
 * Keeps a flag for each cell of a grid over the rectangle and tells listeners what share has been
 * rubbed away. Pointer events bring points in UI space, which are turned into the rectangle's
 * local space and stamped with a round brush; a stroke is a row of such stamps. Stamping keeps the
 * flags and the running count in step, and a whole stroke makes at most one report.
 */
#include "engine/ui/scratch_image.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {

void ScratchImage::ReadFields(const Json& j) {
  ReadGraphicFields(j);
  sprite = ReadSpriteRef(j, "sprite");
  brushRadius = ReadFloat(j, "brushRadius", brushRadius);
  if (brushRadius <= 0) throw FieldError("brushRadius", "expected a radius above 0");
  const int cols = ReadInt(j, "gridColumns", columns_), rows = ReadInt(j, "gridRows", rows_);
  // Multiplied in 64 bits, since two large int values could overflow. The throw comes before the
  // grid is touched.
  if (cols < 1 || rows < 1 || static_cast<int64_t>(cols) * rows > (int64_t{1} << 20)) throw FieldError("gridColumns", "expected a grid of 1 to 1048576 cells");
  SetGrid(cols, rows);
}

// Starts a whole covering again, even at an unchanged size. At least one cell per axis keeps the
// erased fraction and the cell size from dividing by zero.
void ScratchImage::SetGrid(int columns, int rows) {
  columns_ = std::max(1, columns);
  rows_ = std::max(1, rows);
  erased_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), false);
  erasedCount_ = 0;
}

float ScratchImage::ErasedFraction() const {
  return static_cast<float>(erasedCount_) / static_cast<float>(erased_.size());
}

void ScratchImage::Reset() {
  std::fill(erased_.begin(), erased_.end(), false);
  erasedCount_ = 0;
}

// Cells are stored row by row; a position outside the grid counts as not erased.
bool ScratchImage::IsErased(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return false;
  return erased_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
}

int ScratchImage::StampLocal(Vec2 local) {
  const UiRect r = rectTransform().Rect();
  // Written as a negated comparison so that a NaN radius is turned away too.
  if (r.width <= 0 || r.height <= 0 || !(brushRadius > 0)) return 0;
  const float cw = r.width / static_cast<float>(columns_), ch = r.height / static_cast<float>(rows_);
  // First a box of candidate cells, then the distance test on each centre. With a 400 wide
  // rectangle from x -200, 40 columns, radius 30 and a stamp at x 0, the box spans columns 17 to
  // 23; column 23 then drops out, as its centre is at 35.
  const int c0 = std::max(0, static_cast<int>(std::floor((local.x - brushRadius - r.x) / cw)));
  const int c1 = std::min(columns_ - 1, static_cast<int>(std::floor((local.x + brushRadius - r.x) / cw)));
  const int r0 = std::max(0, static_cast<int>(std::floor((local.y - brushRadius - r.y) / ch)));
  const int r1 = std::min(rows_ - 1, static_cast<int>(std::floor((local.y + brushRadius - r.y) / ch)));
  int fresh = 0;
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      const Vec2 centre{r.x + (static_cast<float>(col) + 0.5f) * cw, r.y + (static_cast<float>(row) + 0.5f) * ch};
      if (Vec2::Distance(centre, local) > brushRadius) continue;
      auto cell = erased_.begin() + static_cast<long>(row) * columns_ + col;
      // A cell already gone isn't counted again, which keeps the count equal to the number of set
      // flags.
      if (*cell) continue;
      *cell = true;
      ++fresh;
    }
  }
  erasedCount_ += fresh;
  return fresh;
}

void ScratchImage::Report(int newlyErased) {
  if (newlyErased > 0) onEraseProgress.Invoke(ErasedFraction());
}

void ScratchImage::EraseAt(Vec2 uiPoint) {
  const auto local = rectTransform().UiToLocal(uiPoint);
  if (local) Report(StampLocal(*local));
}

void ScratchImage::EraseStroke(Vec2 uiFrom, Vec2 uiTo) {
  const auto a = rectTransform().UiToLocal(uiFrom);
  const auto b = rectTransform().UiToLocal(uiTo);
  if (!a || !b || !(brushRadius > 0)) return;
  // Only the part of the stroke within a brush radius of the card can erase anything, so a
  // finger coming from far off the card costs no more than one across it.
  const UiRect r = rectTransform().Rect();
  float t0 = 0, t1 = 1;
  const Vec2 d = *b - *a;
  const float lo[2] = {r.x - brushRadius, r.y - brushRadius};
  const float hi[2] = {r.x + r.width + brushRadius, r.y + r.height + brushRadius};
  const float from[2] = {a->x, a->y}, dir[2] = {d.x, d.y};
  // Narrows the stroke to the part t0..t1 that lies inside the widened rectangle on both axes. For
  // bounds -230 to 230 and a stroke from x -1230 to 770, that is 0.5 to 0.73.
  for (int axis = 0; axis < 2; ++axis) {
    // Hardly any movement on this axis: dividing by it would be useless, so the start alone
    // decides whether the stroke is inside.
    if (std::fabs(dir[axis]) < 1e-12f) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return;
      continue;
    }
    float enter = (lo[axis] - from[axis]) / dir[axis], leave = (hi[axis] - from[axis]) / dir[axis];
    // A stroke towards lower values meets the high bound first.
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return;
  }
  const Vec2 p0 = *a + d * t0, p1 = *a + d * t1;
  // Stamps half a radius apart, so a fast stroke leaves no gaps; capped so that a needle of
  // a brush stays a bounded amount of work.
  const double length = Vec2::Distance(p0, p1);
  const double wanted = std::ceil(length / (static_cast<double>(brushRadius) * 0.5));
  // A 300 long stroke with radius 30 takes 20 steps, so 21 stamps. The clamp comes before the cast
  // to keep it within int, and its minimum of 1 keeps the division below defined for a stroke of
  // no length.
  const int steps = static_cast<int>(std::clamp(wanted, 1.0, 65536.0));
  int fresh = 0;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    fresh += StampLocal(p0 + (p1 - p0) * t);
  }
  Report(fresh);
}

bool ScratchImage::Scratchable() const { return IsActiveAndEnabled() && GroupsAllowInteraction(gameObject()); }

void ScratchImage::OnPointerDown(PointerEventData& data) {
  lastPoint_ = data.UiPosition();
  if (Scratchable()) EraseAt(lastPoint_);
}

void ScratchImage::OnDrag(PointerEventData& data) {
  const Vec2 now = data.UiPosition();
  if (Scratchable()) EraseStroke(lastPoint_, now);
  // Moves on even while scratching is blocked, so that a later stroke doesn't start from an old
  // point and cut across the card.
  lastPoint_ = now;
}

}  // namespace eng
