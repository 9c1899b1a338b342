#include "engine/core/world.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/core/error_policy.hpp"
#include "engine/core/log.hpp"

namespace eng {
namespace {
World* g_current = nullptr;
// Every live world, oldest first: when the current one ends, the newest of the rest takes over
// (tests may end their worlds in any order).
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
}  // namespace

World::World() {
  LiveWorlds().push_back(this);
  g_current = this;
  scenes_ = std::make_unique<SceneManager>(*this);
  if (const char* env = std::getenv("GAME_CONTENT_DIR")) contentDir = env;
}

World::~World() {
  World* saved = g_current;
  g_current = this;  // teardown hooks may reach World::Current()
  // Tear down every tree, roots in creation order, so OnDisable/OnDestroy run (listeners unregister,
  // saves happen) while every object still exists; objects made by those hooks go the same way.
  for (bool again = true; again;) {
    again = false;
    std::vector<Ref<GameObject>> untorn;
    for (const auto& o : objects_)
      if (!o->tornDown_) untorn.emplace_back(o.get());
    for (auto& r : untorn) {
      GameObject* top = r.Get();
      if (!top || top->tornDown_) continue;
      while (top->transform().Parent() && !top->transform().Parent()->gameObject().tornDown_)
        top = &top->transform().Parent()->gameObject();
      TearDown(top);
      again = true;
    }
  }
  // Then free them all at once (no hooks run from here on).
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (!o->transform().Parent()) roots.push_back(o.get());
  for (GameObject* root : roots) {
    if (root->scene_) root->scene_->roots_.clear();
    root->scene_ = nullptr;
    FreeObject(root);
  }
  CompactObjects();
  pendingDestroy_.clear();
  byIndex_.clear();  // lookups while services go take the map, as they always did
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
    for (auto& [type, svc] : services_) {
      if (svc.get() == *it) {
        svc.reset();
        break;
      }
    }
  }
  services_.clear();
  byIndex_.clear();
  scenes_.reset();
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (saved == this || !saved) saved = live.empty() ? nullptr : live.back();
  g_current = saved;
}

World& World::Current() {
  if (!g_current) {
    std::fprintf(stderr, "fatal: no current world\n");
    std::abort();
  }
  return *g_current;
}

bool World::HasCurrent() { return g_current != nullptr; }

size_t World::NextServiceIndex() {
  static std::atomic<size_t> next{0};
  return next++;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* go = owned.get();
  go->worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  ShapeChanged();
  if (parent) {
    go->transform_.parent_ = parent;
    parent->children_.push_back(&go->transform_);
    go->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  } else {
    go->scene_ = &scenes_->Active();
    go->scene_->roots_.push_back(go);
    go->activeInHierarchy_ = true;
  }
  return go;
}

GameObject* World::Find(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = nameOrPath.substr(0, slash), rest = nameOrPath.substr(slash + 1);
    for (const auto& o : objects_) {
      if (o->transform().Parent() || o->Name() != first || !o->ActiveInHierarchy() || o->IsDestroying()) continue;
      // Like a lookup by name, a path skips objects whose destruction is pending.
      if (Transform* t = o->transform().Find(rest);
          t && t->gameObject().ActiveInHierarchy() && !t->gameObject().IsDestroying())
        return &t->gameObject();
    }
    return nullptr;
  }
  for (const auto& o : objects_)
    if (o->ActiveInHierarchy() && o->Name() == nameOrPath && !o->IsDestroying()) return o.get();
  return nullptr;
}

void World::EndInstantiate(GameObject* root) {
  if (--instantiating_ > 0 || !root) return;
  // Awake and OnEnable for the whole tree now that every object exists; pre-order.
  // Held weakly: a hook may destroy part of the tree at once (DestroyImmediate), and what it
  // freed is skipped.
  std::vector<Ref<GameObject>> order;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.emplace_back(g);
    const auto& ch = g->transform().Children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (const Ref<GameObject>& ref : order) {
    for (size_t i = 0; ref.Get() && i < ref.Get()->components_.size(); ++i) {
      GameObject* g = ref.Get();
      Component* c = g->components_[i].get();
      if (!g->activeInHierarchy_ || c->destroying_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->enableCalled_ && g->activeInHierarchy_ && !c->destroying_) {
        c->enableCalled_ = true;
        c->OnEnable();
      }
    }
  }
}

void World::Destroy(Object* target) {
  if (!target || target->destroying_) return;
  target->destroying_ = true;
  ShapeChanged();
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    // Children go with it; mark them so lookups skip them this frame.
    std::vector<Transform*> stack(go->transform().Children().begin(), go->transform().Children().end());
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->gameObject().destroying_ = true;
      for (auto& c : t->gameObject().components_) c->destroying_ = true;
      for (Transform* k : t->Children()) stack.push_back(k);
    }
    for (auto& c : go->components_) c->destroying_ = true;
  }
  pendingDestroy_.emplace_back(target);
  for (WorldService* s : serviceOrder_) s->OnDestroyRequested(*target);
}

void World::DestroyAfter(Object* target, double gameSeconds) {
  if (!target) return;
  if (gameSeconds <= 0) {
    Destroy(target);
    return;
  }
  timedDestroys_.push_back({Ref<Object>(target), clock_.time + gameSeconds});
}

void World::DestroyImmediate(Object* target) {
  if (!target) return;
  target->destroying_ = true;
  ShapeChanged();
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    TearDown(go);
    FreeObject(go);
    CompactObjects();
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    TearDownComponent(c);
    GameObject& owner = c->gameObject();
    Unlist(c);
    auto& v = owner.components_;
    v.erase(std::remove_if(v.begin(), v.end(), [c](const auto& p) { return p.get() == c; }), v.end());
  }
  ShapeChanged();
}

void World::NotifyHierarchyChanged(GameObject& go, Transform* formerParent) {
  for (WorldService* s : serviceOrder_) s->OnHierarchyChanged(go, formerParent);
}

void World::NotifyDisabled(Component& c, bool objectDeactivated) {
  for (WorldService* s : serviceOrder_) s->OnComponentDisabled(c, objectDeactivated);
}

void World::TearDownComponent(Component* c) {
  c->destroying_ = true;
  ShapeChanged();
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
    NotifyDisabled(*c, false);
  }
  if (c->awoken_ && !c->destroyedCalled_) {
    c->destroyedCalled_ = true;
    c->OnDestroy();
  }
  for (WorldService* s : serviceOrder_) s->OnComponentDestroyed(*c);
}

void World::TearDown(GameObject* root) {
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    g->destroying_ = true;
    for (Transform* k : g->transform().Children()) stack.push_back(&k->gameObject());
  }
  for (GameObject* g : order) {
    g->tornDown_ = true;
    g->activeInHierarchy_ = false;
    for (size_t i = 0; i < g->components_.size(); ++i) TearDownComponent(g->components_[i].get());
  }
  for (GameObject* g : order)
    for (WorldService* s : serviceOrder_) s->OnObjectDestroyed(*g);
}

void World::FreeObject(GameObject* go) {
  // Children first, then unlink and free this one.
  while (!go->transform().Children().empty()) {
    Transform* k = go->transform().Children().back();
    FreeObject(&k->gameObject());
  }
  if (go->transform().Parent()) {
    go->transform().Detach();
  } else if (go->scene_) {
    auto& roots = go->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
  }
  for (auto& c : go->components_) Unlist(c.get());
  // Leaves a hole that CompactObjects closes before any hook can see the list again.
  const size_t hole = go->worldIndex_;
  objects_[hole].reset();  // frees the object, its components and its life token
  if (objectHoles_ == 0 || hole < firstHole_) firstHole_ = hole;
  ++objectHoles_;
  ShapeChanged();
}

void World::CompactObjects() {
  if (objectHoles_ == 0) return;
  // The rest keep their creation order, so lookups by name find the oldest match.
  size_t w = firstHole_;
  for (size_t r = firstHole_; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    objects_[r]->worldIndex_ = w;
    if (w != r) objects_[w] = std::move(objects_[r]);
    ++w;
  }
  objects_.resize(w);
  objectHoles_ = 0;
}

void World::FlushDelayedDestroys() {
  if (timedDestroys_.empty()) return;
  auto due = std::stable_partition(timedDestroys_.begin(), timedDestroys_.end(),
                                   [this](const TimedDestroy& d) { return d.target && d.at > clock_.time; });
  std::vector<TimedDestroy> fire(due, timedDestroys_.end());
  timedDestroys_.erase(due, timedDestroys_.end());
  for (auto& d : fire)
    if (Object* o = d.target.Get()) Destroy(o);
}

void World::FlushDestroyed() {
  while (!pendingDestroy_.empty()) {
    // Weak references: an object may have been freed at once (DestroyImmediate) since.
    std::vector<Ref<Object>> batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    // Hooks for the whole batch first, then the objects are freed together.
    std::vector<Ref<Object>> toFree;
    for (auto& r : batch) {
      Object* o = r.Get();
      if (!o) continue;  // freed at once by a hook
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->tornDown_) continue;  // went with an ancestor
        TearDown(go);
        toFree.push_back(r);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyImmediate(c);
      }
    }
    for (auto& r : toFree)
      if (Object* o = r.Get()) FreeObject(static_cast<GameObject*>(o));
    CompactObjects();
  }
}

void World::Unlist(Component* c) {
  c->parked_ = false;
  if (!c->listed_) return;
  components_[c->slot_] = nullptr;
  c->listed_ = false;
  componentsDirty_ = true;
}

void World::UnlistIfHookless(Component* c) {
  if (c->started_ && c->noHooks_ == Component::kNoHooks) Unlist(c);
}

void World::Learned(Component* c, size_t at) {
  hooks_[at] = c->noHooks_;
  UnlistIfHookless(c);
}

void World::Park(Component* c) {
  if (!c->listed_) return;
  Unlist(c);
  c->parked_ = true;
}

size_t World::ListPosition(uint64_t componentId) const {
  // Binary search by creation number over a list that may hold holes until the end of the frame.
  size_t lo = 0, hi = components_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    size_t probe = mid;
    while (probe < hi && !components_[probe]) ++probe;
    if (probe == hi) {
      hi = mid;
    } else if (components_[probe]->id_ < componentId) {
      lo = probe + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void World::Rejoin(Component* c) {
  if (!c->parked_ || !Live(c)) return;
  c->parked_ = false;
  const size_t at = ListPosition(c->id_);
  components_.insert(components_.begin() + static_cast<std::ptrdiff_t>(at), c);
  hooks_.insert(hooks_.begin() + static_cast<std::ptrdiff_t>(at), c->noHooks_);
  c->listed_ = true;
  for (size_t i = at; i < components_.size(); ++i)
    if (components_[i]) components_[i]->slot_ = i;
  // It was created before the loop under way began, so that loop still visits it if it lies
  // ahead, and not if it lies behind.
  if (cursor_.active) {
    if (at <= cursor_.at) ++cursor_.at;
    if (at <= cursor_.end) ++cursor_.end;
  }
}

size_t World::UpdateListSize() const {
  return static_cast<size_t>(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c; }));
}

void World::EnsureStarted(Component* c) {
  if (!c->started_) {
    c->started_ = true;
    GuardComponentCall(*c, "Start", {}, [c] { c->Start(); });
  }
}

void World::RunPhase(Phase p) {
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->OnPhase(p);
}

// The cursor of one walk over the list, from its start until the walk ends (or throws).
class World::LoopScope {
 public:
  explicit LoopScope(World& w) : world_(w) {
    w.cursor_.at = 0;
    w.cursor_.end = w.components_.size();
    w.cursor_.active = true;
  }
  ~LoopScope() { world_.cursor_.active = false; }
  LoopScope(const LoopScope&) = delete;
  LoopScope& operator=(const LoopScope&) = delete;
  ListCursor& cursor() { return world_.cursor_; }

 private:
  World& world_;
};

void World::RunFixedSteps(float gameDelta) {
  fixedAccumulator_ += gameDelta;
  const double step = clock_.fixedDeltaTime;
  while (fixedAccumulator_ + 1e-7 >= step && step > 0) {
    fixedAccumulator_ -= step;
    clock_.fixedTime += step;
    clock_.inFixedStep = true;
    {
      LoopScope loop(*this);
      ListCursor& i = loop.cursor();
      for (; i.at < i.end; ++i.at) {
        // A hook the type was found to lack (the empty default ran once) is not called again;
        // such a component, if it went inactive, leaves the list in a loop that calls it.
        if (hooks_[i.at] & Component::kNoFixedUpdate) continue;
        Component* c = components_[i.at];
        if (!c) continue;
        if (!Live(c)) {
          Park(c);
          continue;
        }
        if (!c->started_) {
          EnsureStarted(c);
          if (components_[i.at] != c) continue;  // Start freed it
        }
        if (!(c->noHooks_ & Component::kNoFixedUpdate) && Live(c))
          GuardComponentCall(*c, "FixedUpdate", {}, [c] { c->FixedUpdate(); });
        if (components_[i.at] == c) Learned(c, i.at);  // unless the hook freed it
      }
    }
    RunPhase(Phase::FixedStep);
    clock_.inFixedStep = false;
  }
}

void World::RunUpdates() {
  LoopScope loop(*this);
  ListCursor& i = loop.cursor();
  for (; i.at < i.end; ++i.at) {
    if (hooks_[i.at] & Component::kNoUpdate) continue;
    Component* c = components_[i.at];
    if (!c) continue;
    if (!Live(c)) {
      Park(c);
      continue;
    }
    if (!c->started_) {
      EnsureStarted(c);
      if (components_[i.at] != c) continue;  // Start freed it
    }
    if (!(c->noHooks_ & Component::kNoUpdate) && Live(c)) GuardComponentCall(*c, "Update", {}, [c] { c->Update(); });
    if (components_[i.at] == c) Learned(c, i.at);
  }
}

void World::RunLateUpdates() {
  LoopScope loop(*this);
  ListCursor& i = loop.cursor();
  for (; i.at < i.end; ++i.at) {
    if (hooks_[i.at] & Component::kNoLateUpdate) continue;
    Component* c = components_[i.at];
    if (!c) continue;
    if (!Live(c)) {
      Park(c);
      continue;
    }
    if (c->started_ && !(c->noHooks_ & Component::kNoLateUpdate)) {
      GuardComponentCall(*c, "LateUpdate", {}, [c] { c->LateUpdate(); });
      if (components_[i.at] == c) Learned(c, i.at);
    }
  }
}

void World::Step(double realDelta) {
  World* saved = g_current;
  g_current = this;
  if (realDelta < 0) realDelta = 0;
  clock_.frameCount++;
  clock_.unscaledDeltaTime = static_cast<float>(realDelta);
  clock_.unscaledTime += realDelta;
  float scale = clock_.timeScale < 0 ? 0 : clock_.timeScale;
  float gameDelta = static_cast<float>(std::min<double>(realDelta, clock_.maximumDeltaTime)) * scale;
  clock_.deltaTime = gameDelta;
  clock_.time += gameDelta;

  scenes_->CompletePending();
  RunPhase(Phase::FrameBegin);
  FlushDelayedDestroys();
  RunFixedSteps(gameDelta);
  RunUpdates();
  RunPhase(Phase::Routines);
  RunPhase(Phase::DelayedCalls);
  RunPhase(Phase::Tweens);
  RunLateUpdates();
  RunPhase(Phase::LateFrame);
  FlushDestroyed();
  RunPhase(Phase::EndOfFrame);

  if (componentsDirty_) {
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
      if (!components_[r]) continue;
      components_[r]->slot_ = w;
      hooks_[w] = hooks_[r];
      components_[w++] = components_[r];
    }
    components_.resize(w);
    hooks_.resize(w);
    componentsDirty_ = false;
  }
  g_current = saved;
}

void World::RunFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

void World::RunRealSeconds(double seconds, double dt) {
  double end = clock_.unscaledTime + seconds - 1e-9;
  while (clock_.unscaledTime < end) Step(std::min(dt, end - clock_.unscaledTime + 1e-9));
}

}  // namespace eng
