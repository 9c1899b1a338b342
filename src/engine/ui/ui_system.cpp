#include "engine/ui/ui_system.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {

void UiSystem::OnPhase(Phase phase) {
  if (phase == Phase::LateFrame) SyncAll();
}

void UiSystem::OnComponentDestroyed(Component& c) {
  if (auto* canvas = dynamic_cast<Canvas*>(&c)) RemoveCanvas(canvas);
}

void UiSystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->IsActiveAndEnabled()) out.push_back(c);
  return out;
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->Id() < b->Id();
  });
  return out;
}

void UiSystem::SyncAll() {
  for (Canvas* c : RootCanvases())
    if (auto* rt = c->gameObject().GetComponent<RectTransform>()) LayoutRebuilder::Rebuild(*rt);
}

}  // namespace eng
