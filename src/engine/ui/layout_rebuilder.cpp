/*
 * Runs the layout of one branch in two walks. Rebuild only hands the request to the UiSystem;
 * RunPass does the work, fitting sizes from the children up and then arranging from the root down.
 * Inactive branches are skipped in both walks.
 */
#include "engine/ui/layout_rebuilder.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {
namespace {

// The enabled components of type T on go, without collecting them first (a pass visits every node).
template <class T, class Fn>
void ForEachEnabled(GameObject& go, Fn&& fn) {
  const auto& components = go.Components();
  // Indexing with the size read anew each step does not rely on iterators staying valid if fn adds
  // a component.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->IsDestroying()) continue;
    if (T* t = ComponentCast<T>(c); t && t->Enabled()) fn(*t);
  }
}

void FitFromLeaves(GameObject& go) {
  if (!go.ActiveInHierarchy()) return;
  // Children come first, since a parent's fitted size can depend on theirs.
  for (Transform* ch : go.transform().Children()) FitFromLeaves(ch->gameObject());
  ForEachEnabled<ContentSizeFitter>(go, [](ContentSizeFitter& fitter) { fitter.Fit(); });
}

void ArrangeFromTop(GameObject& go) {
  if (!go.ActiveInHierarchy()) return;
  if (auto* rt = go.GetComponent<RectTransform>()) rt->SyncSelf();
  // Arranged before descending, because this sets the child rectangles that the groups below
  // arrange within.
  ForEachEnabled<LayoutGroup>(go, [](LayoutGroup& group) { group.Arrange(); });
  for (Transform* ch : go.transform().Children()) ArrangeFromTop(ch->gameObject());
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform& root) { root.world().Service<UiSystem>().Rebuild(root); }

void LayoutRebuilder::RunPass(RectTransform& root) {
  // The root's rectangle derives from its ancestors, so they are brought up to date first.
  root.SyncChainNow();
  FitFromLeaves(root.gameObject());
  ArrangeFromTop(root.gameObject());
}

}  // namespace eng
