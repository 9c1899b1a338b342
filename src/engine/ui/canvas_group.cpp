/*
 * Answers what the groups above a widget do to it. The three queries share one walk from the
 * object to the root, which skips disabled groups and ends early when the callback returns false.
 */
#include "engine/ui/canvas_group.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {

void CanvasGroup::ReadFields(const Json& j) {
  alpha = Clamp01(ReadFloat(j, "alpha", alpha));
  blocksRaycasts = ReadBool(j, "blocksRaycasts", blocksRaycasts);
  interactable = ReadBool(j, "interactable", interactable);
  ignoreParentGroups = ReadBool(j, "ignoreParentGroups", ignoreParentGroups);
}

namespace {
template <class Fn>
void ForEachGroup(const GameObject& go, Fn fn) {
  for (const Transform* t = &go.transform(); t; t = t->Parent()) {
    bool stop = false;
    for (auto* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      if (!fn(*g)) return;
      // Stopping waits until the other groups on this object are visited; only the parents are cut
      // off.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float GroupAlpha(const GameObject& go) {
  float a = 1;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    // Clamped again because the field is public. Two nested groups at 0.5 give 0.25.
    a *= Clamp01(g.alpha);
    return true;
  });
  return a;
}

bool GroupsBlockRaycasts(const GameObject& go) {
  bool blocks = true;
  // The first group that lets touches through decides; no group further up can undo it.
  ForEachGroup(go, [&](const CanvasGroup& g) {
    blocks = g.blocksRaycasts;
    return blocks;
  });
  return blocks;
}

bool GroupsAllowInteraction(const GameObject& go) {
  bool allow = true;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    allow = g.interactable;
    return allow;
  });
  return allow;
}

}  // namespace eng
