// Fades and gates a whole branch of widgets: alpha multiplies down the tree; a group that does
// not block raycasts lets touches pass through its branch; a non-interactable group disables
// every control below it. A group that ignores its parents starts the chain afresh.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"

namespace eng {

class GameObject;

class CanvasGroup : public Component {
 public:
  void ReadFields(const Json& j);

  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  bool ignoreParentGroups = false;
};

// The chain of enabled groups from an object up (stopping after one that ignores its parents).
float GroupAlpha(const GameObject& go);
bool GroupsBlockRaycasts(const GameObject& go);
bool GroupsAllowInteraction(const GameObject& go);

}  // namespace eng
