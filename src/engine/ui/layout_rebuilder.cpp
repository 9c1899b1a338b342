#include "engine/ui/layout_rebuilder.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {
namespace {

void FitFromLeaves(GameObject& go) {
  if (!go.ActiveInHierarchy()) return;
  for (Transform* ch : go.transform().Children()) FitFromLeaves(ch->gameObject());
  for (auto* fitter : go.GetComponents<ContentSizeFitter>())
    if (fitter->Enabled()) fitter->Fit();
}

void ArrangeFromTop(GameObject& go) {
  if (!go.ActiveInHierarchy()) return;
  if (auto* rt = go.GetComponent<RectTransform>()) rt->SyncSelf();
  for (auto* group : go.GetComponents<LayoutGroup>())
    if (group->Enabled()) group->Arrange();
  for (Transform* ch : go.transform().Children()) ArrangeFromTop(ch->gameObject());
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform& root) { root.world().Service<UiSystem>().Rebuild(root); }

void LayoutRebuilder::RunPass(RectTransform& root) {
  root.SyncChainNow();
  FitFromLeaves(root.gameObject());
  ArrangeFromTop(root.gameObject());
}

}  // namespace eng
