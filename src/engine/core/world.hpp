// The world: owns every object, runs the frame and keeps the clocks. One world is current per
// process (the game's, or a test's); services (routines, tweens, physics, stored settings...)
// hang off it and are called at fixed phases of the frame.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"

namespace eng {

// Where services run within one frame. Order: FrameBegin (scene loads complete), then per fixed
// step FixedUpdate hooks and FixedStep, then Update hooks, Routines, DelayedCalls, Tweens,
// LateUpdate hooks, LateFrame, deferred destruction, EndOfFrame (stored settings commit).
enum class Phase { FrameBegin, FixedStep, Routines, DelayedCalls, Tweens, LateFrame, EndOfFrame };

class WorldService {
 public:
  virtual ~WorldService() = default;
  virtual void OnPhase(Phase phase) {}
  // The component stopped being active and enabled; objectDeactivated when its object went inactive.
  virtual void OnComponentDisabled(Component& c, bool objectDeactivated) {}
  // Called just before the component is freed (after its OnDestroy).
  virtual void OnComponentDestroyed(Component& c) {}
  virtual void OnObjectDestroyed(GameObject& go) {}
  // The object got a new parent (formerParent is the old one) or a new place among its siblings.
  virtual void OnHierarchyChanged(GameObject& go, Transform* formerParent) {}
  // Destroy() was called: the target is skipped by lookups from now on and freed at the end of the frame.
  virtual void OnDestroyRequested(Object& target) {}
};

struct Clock {
  double time = 0;              // game time, follows timeScale
  double unscaledTime = 0;      // real time since the world started
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int targetFrameRate = 30;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  // One frame of realDelta seconds of real time.
  void Step(double realDelta);
  // Headless driving: n frames of dt seconds each.
  void RunFrames(int n, double dt = 1.0 / 30.0);
  // Frames of dt until the given real seconds have passed.
  void RunRealSeconds(double seconds, double dt = 1.0 / 30.0);

  template <class T>
  T& Service() {
    const size_t index = ServiceIndex<T>();
    if (index < byIndex_.size() && byIndex_[index]) return static_cast<T&>(*byIndex_[index]);
    auto it = services_.find(typeid(T));
    if (it != services_.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    serviceOrder_.push_back(owned.get());
    services_.emplace(typeid(T), std::move(owned));
    if (index >= byIndex_.size()) byIndex_.resize(index + 1, nullptr);
    byIndex_[index] = &ref;
    return ref;
  }
  template <class T>
  T* FindService() const {
    const size_t index = ServiceIndex<T>();
    if (index < byIndex_.size() && byIndex_[index]) return static_cast<T*>(byIndex_[index]);
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  size_t ObjectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
  GameObject* Find(std::string_view nameOrPath) const;

  void Destroy(Object* target);
  void DestroyAfter(Object* target, double gameSeconds);
  void DestroyImmediate(Object* target);

  // Scenes: a persistent launcher scene plus scenes loaded additively from content/Scenes/<name>.json.
  SceneManager& Scenes() { return *scenes_; }
  std::filesystem::path contentDir;

  // Components the frame loops visit: those not yet found to lack every per-frame hook, less the
  // ones that are not active and enabled (they join again, in creation order, when they are).
  size_t UpdateListSize() const;

  uint64_t NextComponentId() { return ++lastComponentId_; }
  // Changes whenever a component is added or destroyed or an object changes parent: what a
  // GetComponent or a parent walk found before may be cached until it changes.
  const uint64_t& ShapeStamp() const { return shapeStamp_; }
  void ShapeChanged() { ++shapeStamp_; }

  // Components created while instantiating a template wait for the whole tree before Awake.
  void BeginInstantiate() { ++instantiating_; }
  void EndInstantiate(GameObject* root);
  bool Instantiating() const { return instantiating_ > 0; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  friend class Transform;

  void NotifyHierarchyChanged(GameObject& go, Transform* formerParent);
  void Register(Component* c) {
    c->slot_ = components_.size();
    components_.push_back(c);
    hooks_.push_back(c->noHooks_);
  }
  void RunPhase(Phase p);
  void RunFixedSteps(float gameDelta);
  void RunUpdates();
  void RunLateUpdates();
  void FlushDestroyed();
  void FlushDelayedDestroys();
  void TearDown(GameObject* go);
  void TearDownComponent(Component* c);
  void FreeObject(GameObject* go);
  void CompactObjects();
  void NotifyDisabled(Component& c, bool objectDeactivated);
  static void EnsureStarted(Component* c);
  // Component::IsActiveAndEnabled, inline for the per-frame loops.
  static bool Live(const Component* c) {
    return c->enabled_ && !c->destroying_ && c->owner_ && c->owner_->activeInHierarchy_;
  }
  // Out of the update list (freed, or started with no per-frame hook).
  void Unlist(Component* c);
  void UnlistIfHookless(Component* c);
  // After a hook call at list position at: notes what the call showed the type lacks.
  void Learned(Component* c, size_t at);
  // Off the list while not active and enabled; Rejoin puts it back where its creation order
  // says, so it takes part in the loop under way exactly as if it had stayed listed.
  void Park(Component* c);
  void Rejoin(Component* c);
  size_t ListPosition(uint64_t componentId) const;
  // The loop walking the list now: where it is and where the components it started with end.
  struct ListCursor {
    size_t at = 0, end = 0;
    bool active = false;
  };
  class LoopScope;

  Clock clock_;
  double fixedAccumulator_ = 0;
  size_t objectHoles_ = 0;  // freed slots of objects_ not yet closed
  size_t firstHole_ = 0;    // the earliest of them: the objects before it stay where they are
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order; null where freed
  // Beside each entry, the hooks its type was found to lack: a loop passes over a component
  // without the hook it runs without reading the component at all.
  std::vector<uint8_t> hooks_;
  std::vector<Ref<Object>> pendingDestroy_;
  struct TimedDestroy {
    Ref<Object> target;
    double at;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
  std::vector<WorldService*> serviceOrder_;
  // Services by a number each service type draws once: a lookup on hot paths (layout reads the
  // screen metrics at every root) without hashing a type name.
  std::vector<WorldService*> byIndex_;
  static size_t NextServiceIndex();
  template <class T>
  static size_t ServiceIndex() {
    static const size_t index = NextServiceIndex();
    return index;
  }
  std::unique_ptr<SceneManager> scenes_;
  uint64_t lastComponentId_ = 0;
  uint64_t shapeStamp_ = 0;
  int instantiating_ = 0;
  bool componentsDirty_ = false;
  ListCursor cursor_;
};

// Clock accessors of the current world (the names the game code uses).
struct Time {
  static float deltaTime() {
    auto& c = World::Current().clock();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
  }
  static float unscaledDeltaTime() { return World::Current().clock().unscaledDeltaTime; }
  static double time() { return World::Current().clock().time; }
  static double unscaledTime() { return World::Current().clock().unscaledTime; }
  static double realtimeSinceStartup() { return World::Current().clock().unscaledTime; }
  static float timeScale() { return World::Current().clock().timeScale; }
  static void SetTimeScale(float s) { World::Current().clock().timeScale = s < 0 ? 0 : s; }
  static float fixedDeltaTime() { return World::Current().clock().fixedDeltaTime; }
  static int64_t frameCount() { return World::Current().clock().frameCount; }
};

}  // namespace eng
