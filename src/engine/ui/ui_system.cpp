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
  Unwatch(c);
}

void UiSystem::OnHierarchyChanged(GameObject& go, Transform* formerParent) {
  if (formerParent) MarkLayoutDirty(formerParent->gameObject());
  MarkLayoutDirty(go);
  // A canvas that moved may have become a root, or stopped being one.
  for (const Entry& e : canvases_)
    if (e.canvas->transform().IsChildOf(&go.transform())) return MarkAllDirty();
}

void UiSystem::OnDestroyRequested(Object& target) {
  // Lookups skip the target from now on, so the layout of its tree changes this frame.
  if (auto* go = dynamic_cast<GameObject*>(&target)) {
    if (Transform* p = go->transform().Parent()) MarkLayoutDirty(p->gameObject());
    for (const Entry& e : canvases_)
      if (e.canvas->transform().IsChildOf(&go->transform())) return MarkAllDirty();
  } else if (auto* c = dynamic_cast<Component*>(&target)) {
    if (dynamic_cast<Canvas*>(c)) return MarkAllDirty();
    MarkLayoutDirty(c->gameObject());
  }
}

void UiSystem::AddCanvas(Canvas* canvas) {
  if (std::none_of(canvases_.begin(), canvases_.end(), [&](const Entry& e) { return e.canvas == canvas; }))
    canvases_.push_back({canvas, true});
  MarkAllDirty();
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  const size_t before = canvases_.size();
  std::erase_if(canvases_, [&](const Entry& e) { return e.canvas == canvas; });
  if (canvases_.size() != before) MarkAllDirty();  // the canvases below it may be roots now
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (const Entry& e : canvases_)
    if (e.canvas->IsActiveAndEnabled()) out.push_back(e.canvas);
  return out;
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<Canvas*> out;
  for (const Entry& e : canvases_)
    if (e.canvas->IsActiveAndEnabled() && e.canvas->IsRootCanvas()) out.push_back(e.canvas);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->Id() < b->Id();
  });
  return out;
}

UiSystem::Entry* UiSystem::RootEntryOf(const GameObject& go) {
  // The topmost canvas at or above go; canvases on inactive objects are not listed, and nothing
  // below them is laid out until they wake (which marks every tree).
  Entry* root = nullptr;
  for (const Transform* t = &go.transform(); t; t = t->Parent())
    for (Entry& e : canvases_)
      if (&e.canvas->gameObject() == &t->gameObject() && e.canvas->Enabled() && !e.canvas->IsDestroying()) root = &e;
  return root;
}

void UiSystem::MarkLayoutDirty(const GameObject& go) {
  if (rebuilding_) {
    changedInPass_ = true;  // the pass works inside one tree: that tree gets another pass
    return;
  }
  if (Entry* e = RootEntryOf(go)) {
    e->dirty = true;
    anyDirty_ = true;
  }
}

void UiSystem::MarkAllDirty() {
  for (Entry& e : canvases_) e.dirty = true;
  anyDirty_ = true;
}

void UiSystem::Watch(Component& c, SettingsReader read) {
  Unwatch(c);
  watched_.push_back({&c, read, read(c)});
}

void UiSystem::Unwatch(Component& c) {
  std::erase_if(watched_, [&](const Watched& w) { return w.component == &c; });
}

void UiSystem::CheckWatched() {
  for (size_t i = 0; i < watched_.size(); ++i) {
    Watched& w = watched_[i];
    const LayoutSettings now = w.read(*w.component);
    if (now == w.seen) continue;
    w.seen = now;
    MarkLayoutDirty(w.component->gameObject());
  }
}

void UiSystem::SyncAll() {
  if (rebuilding_) return;
  CheckWatched();
  if (!anyDirty_) return;
  anyDirty_ = false;
  for (size_t i = 0; i < canvases_.size(); ++i) {
    if (!canvases_[i].dirty) continue;
    Canvas* c = canvases_[i].canvas;
    if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) {
      canvases_[i].dirty = false;  // laid out with its root
      continue;
    }
    RebuildRoot(i);
  }
}

void UiSystem::EnsureLayout(const GameObject& go) {
  if (!LayoutPending() || go.world().Instantiating()) return;
  Entry* e = RootEntryOf(go);
  if (e && e->dirty && e->canvas->IsActiveAndEnabled()) RebuildRoot(static_cast<size_t>(e - canvases_.data()));
}

void UiSystem::Rebuild(RectTransform& branch) {
  if (rebuilding_) return LayoutRebuilder::RunPass(branch);
  if (Entry* e = RootEntryOf(branch.gameObject()); e && &e->canvas->gameObject() == &branch.gameObject())
    return RebuildRoot(static_cast<size_t>(e - canvases_.data()));
  // A branch can change what lies around it (a fitted size): its tree is looked at again.
  if (RunPass(branch)) MarkLayoutDirty(branch.gameObject());
}

void UiSystem::RebuildRoot(size_t index) {
  Canvas* canvas = canvases_[index].canvas;
  canvases_[index].dirty = false;
  auto* rt = canvas->gameObject().GetComponent<RectTransform>();
  if (!rt || !RunPass(*rt)) return;
  // The pass moved or resized something: one more pass, a frame later, must find it settled.
  for (Entry& e : canvases_)
    if (e.canvas == canvas) {
      e.dirty = true;
      anyDirty_ = true;
    }
}

bool UiSystem::RunPass(RectTransform& branch) {
  rebuilding_ = true;
  changedInPass_ = false;
  ++rebuildCount_;
  LayoutRebuilder::RunPass(branch);
  rebuilding_ = false;
  return changedInPass_;
}

}  // namespace eng
