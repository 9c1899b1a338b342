/*
 * Works out the order in which graphics are drawn and, from it, which of them a point hits.
 * CollectDrawOrder syncs the UI, gathers each root canvas's tree into buckets, sorts these and
 * joins them into one list. RaycastAll walks that list backwards, dropping graphics that miss the
 * point or are clipped there, and RaycastTopmost takes its first hit.
 */
#include "engine/ui/ui_query.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {
namespace {

// Graphics drawn together at the sorting order of one canvas.
struct Bucket {
  Canvas* canvas;
  std::vector<Graphic*> graphics;
};

// Walks the tree depth first, adding parents before children. The bucket is passed as an index
// because push_back may move the buckets, and by value so that siblings after a nested canvas
// return to the outer bucket. isStart stops the root canvas from opening a second bucket for
// itself.
void Collect(GameObject& go, size_t bucket, std::vector<Bucket>& buckets, bool isStart) {
  // An inactive object ends the walk for its whole subtree.
  if (!go.ActiveInHierarchy()) return;
  if (!isStart) {
    for (auto* c : go.GetComponents<Canvas>()) {
      if (c->Enabled() && c->overrideSorting) {
        buckets.push_back({c, {}});
        bucket = buckets.size() - 1;
        break;
      }
    }
  }
  for (auto* g : go.GetComponents<Graphic>())
    if (g->Enabled()) buckets[bucket].graphics.push_back(g);
  for (Transform* ch : go.transform().Children()) Collect(ch->gameObject(), bucket, buckets, false);
}

}  // namespace

std::vector<Graphic*> CollectDrawOrder(World& world) {
  UiSystem& ui = world.Service<UiSystem>();
  ui.SyncAll();
  std::vector<Bucket> buckets;
  for (Canvas* root : ui.RootCanvases()) {
    buckets.push_back({root, {}});
    Collect(root->gameObject(), buckets.size() - 1, buckets, true);
  }
  std::stable_sort(buckets.begin(), buckets.end(), [](const Bucket& a, const Bucket& b) {
    // Lower sorting orders come first and so lie further back; equal ones fall back to the canvas
    // id, which keeps the order steady between calls.
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.canvas->Id() < b.canvas->Id();
  });
  std::vector<Graphic*> out;
  for (auto& b : buckets) out.insert(out.end(), b.graphics.begin(), b.graphics.end());
  return out;
}

std::optional<UiRect> ClipRectOf(GameObject& go) {
  std::optional<UiRect> clip;
  // Starts at the parent, so a mask on the object itself doesn't clip it.
  for (Transform* t = go.transform().Parent(); t; t = t->Parent()) {
    auto* mask = t->gameObject().GetComponent<RectMask2D>();
    if (!mask || !mask->Enabled()) continue;
    const UiRect r = t->gameObject().GetComponent<RectTransform>()->WorldBounds();
    // The first mask found sets the rectangle and each further one can only narrow it; with no
    // enabled mask the result stays empty, meaning unclipped.
    clip = clip ? clip->Intersect(r) : r;
  }
  return clip;
}

std::vector<Graphic*> RaycastAll(World& world, Vec2 uiPoint) {
  std::vector<Graphic*> order = CollectDrawOrder(world);
  std::vector<Graphic*> hits;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Graphic* g = *it;
    if (!g->IsRaycastable() || !g->rectTransform().ContainsUiPoint(uiPoint)) continue;
    // A graphic may contain the point yet be masked there, so the clip is tested too, after the
    // cheaper checks.
    if (auto clip = ClipRectOf(g->gameObject()); clip && !clip->Contains(uiPoint)) continue;
    hits.push_back(g);
  }
  return hits;
}

Graphic* RaycastTopmost(World& world, Vec2 uiPoint) {
  std::vector<Graphic*> hits = RaycastAll(world, uiPoint);
  return hits.empty() ? nullptr : hits.front();
}

}  // namespace eng
