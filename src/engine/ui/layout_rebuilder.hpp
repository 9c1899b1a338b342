// Runs layout over a branch: size fitters from the leaves up, then rectangles and layout
// groups from the top down.
#pragma once

namespace eng {

class RectTransform;

struct LayoutRebuilder {
  static void Rebuild(RectTransform& root);
  static void ForceRebuildLayoutImmediate(RectTransform& root) { Rebuild(root); }
};

}  // namespace eng
