// The world's widget bookkeeping: the enabled canvases, and the layout and placement of every
// widget tree once per frame (after the late updates, before the renderer reads it).
#pragma once
#include <vector>

#include "engine/core/world.hpp"

namespace eng {

class Canvas;

class UiSystem : public WorldService {
 public:
  void OnPhase(Phase phase) override;
  void OnComponentDestroyed(Component& c) override;

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  // Enabled canvases on active objects, nested ones included, in no particular order.
  std::vector<Canvas*> Canvases() const;
  // Root canvases, lowest sorting order first (creation order among equals).
  std::vector<Canvas*> RootCanvases() const;

  // Layout groups, size fitters and rectangles of every active widget tree.
  void SyncAll();

 private:
  std::vector<Canvas*> canvases_;
};

}  // namespace eng
