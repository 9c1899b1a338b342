// Runs layout over a branch: size fitters from the leaves up, then rectangles and layout
// groups from the top down.
#pragma once
#include <array>

namespace eng {

class GameObject;
class RectTransform;

struct LayoutRebuilder {
  // Lays out the branch now, through the ui system, which keeps track of what is left dirty.
  static void Rebuild(RectTransform& root);
  static void ForceRebuildLayoutImmediate(RectTransform& root) { Rebuild(root); }
  // One pass of the layout itself (the ui system's part).
  static void RunPass(RectTransform& root);
};

// A layout component that keeps its settings in plain fields (spacing, padding, fit modes): a
// write to them tells no one, so the ui system compares them with the values it saw last frame.
class LayoutSettingsWatch {
 public:
  using Values = std::array<float, 12>;
  virtual Values LayoutSettings() const = 0;
  virtual const GameObject& WatchedObject() const = 0;
  Values seenSettings{};

 protected:
  ~LayoutSettingsWatch() = default;
};

}  // namespace eng
