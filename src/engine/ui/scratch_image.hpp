// A covering that the finger scratches away (the lottery cards). The covering is a grid of
// cells over the rectangle; a cell is erased once the brush has passed over its centre. It
// reports the erased fraction (0..1) to its listeners each time more is erased.
#pragma once
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_event.hpp"

namespace eng {

class ScratchImage : public Graphic, public IPointerDownHandler, public IDragHandler {
 public:
  void ReadFields(const Json& j);

  SpriteRef sprite;  // the picture of the covering
  // Brush radius in the rectangle's own units.
  float brushRadius = 30;

  UiEvent<float> onEraseProgress;

  float ErasedFraction() const;
  // Restores the whole covering (no progress report).
  void Reset();
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Column 0 is the left, row 0 the bottom.
  bool IsErased(int column, int row) const;
  void SetGrid(int columns, int rows);

  // The brush at a point, or along a stroke, in UI space.
  void EraseAt(Vec2 uiPoint);
  void EraseStroke(Vec2 uiFrom, Vec2 uiTo);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  // Returns the number of cells newly erased.
  int StampLocal(Vec2 local);
  void Report(int newlyErased);
  bool Scratchable() const;

  int columns_ = 40, rows_ = 40;
  std::vector<bool> erased_ = std::vector<bool>(40 * 40, false);
  int erasedCount_ = 0;
  Vec2 lastPoint_;
};

}  // namespace eng
