// The world's widget bookkeeping: the enabled canvases, and keeping the layout of every widget
// tree current. Layout is change-driven: whatever a layout depends on (a rectangle, a layout
// group or fitter, an object's active state, a component's enabled state, the tree's shape, a
// widget's local position, the screen size) marks the root canvas above it dirty, and only
// dirty roots are laid out again: after the late updates, or at once when a rectangle of a
// dirty root is read.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/layout_rebuilder.hpp"

namespace eng {

class Canvas;
class RectTransform;

class UiSystem : public WorldService {
 public:
  void OnPhase(Phase phase) override;
  void OnComponentDestroyed(Component& c) override;
  void OnHierarchyChanged(GameObject& go, Transform* formerParent) override;
  void OnDestroyRequested(Object& target) override;

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  // Enabled canvases on active objects, nested ones included, in no particular order.
  std::vector<Canvas*> Canvases() const;
  // Root canvases, lowest sorting order first (creation order among equals).
  std::vector<Canvas*> RootCanvases() const;

  // Lays out every dirty widget tree now.
  void SyncAll();
  // Lays out the tree of go's root canvas if it is dirty (a rectangle is about to be read).
  void EnsureLayout(const GameObject& go);
  // Runs layout over a branch now (LayoutRebuilder::Rebuild).
  void Rebuild(RectTransform& branch);

  // Something go's layout depends on changed.
  void MarkLayoutDirty(const GameObject& go);
  // Canvases came or went, or the screen changed: every tree is laid out again.
  void MarkAllDirty();

  // Layout groups and fitters keep their settings in plain fields; they are compared each frame.
  using SettingsReader = LayoutSettings (*)(const Component&);
  void Watch(Component& c, SettingsReader read);
  void Unwatch(Component& c);

  // A tree is dirty and no pass is running: a read of a rectangle may need a pass first.
  bool LayoutPending() const { return anyDirty_ && !rebuilding_; }
  // Layout passes run so far, root trees and branches alike (for tests).
  int64_t RebuildCount() const { return rebuildCount_; }

 private:
  struct Entry {
    Canvas* canvas;
    bool dirty;
  };
  Entry* RootEntryOf(const GameObject& go);
  void RebuildRoot(size_t index);
  // Returns whether the pass changed anything.
  bool RunPass(RectTransform& branch);
  void CheckWatched();

  std::vector<Entry> canvases_;
  struct Watched {
    Component* component;
    SettingsReader read;
    LayoutSettings seen;
  };
  std::vector<Watched> watched_;
  bool anyDirty_ = false;
  bool rebuilding_ = false;
  bool changedInPass_ = false;  // a layout input changed while a pass ran
  int64_t rebuildCount_ = 0;
};

}  // namespace eng
