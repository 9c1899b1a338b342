// Runs layout over a branch: size fitters from the leaves up, then rectangles and layout
// groups from the top down.
#pragma once
#include <array>

namespace eng {

class RectTransform;

struct LayoutRebuilder {
  // Lays out the branch now, through the ui system, which keeps track of what is left dirty.
  static void Rebuild(RectTransform& root);
  static void ForceRebuildLayoutImmediate(RectTransform& root) { Rebuild(root); }
  // One pass of the layout itself (the ui system's part).
  static void RunPass(RectTransform& root);
};

// Layout groups and fitters keep their settings in plain fields (spacing, padding, fit modes): a
// write to them tells no one, so the ui system compares these values with last frame's.
using LayoutSettings = std::array<float, 12>;

}  // namespace eng
