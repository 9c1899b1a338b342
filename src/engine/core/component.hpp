// Base of every behaviour attached to a game object. The world calls the hooks in creation
// order: Awake once the object is first active (after construction, so virtual calls reach the
// derived class), OnEnable/OnDisable on every change of "active and enabled", Start before the
// first update the component takes part in, the per-frame hooks, and OnDestroy before teardown.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"

namespace eng {

class GameObject;
class Transform;
class World;
class Routine;        // engine/core/routine.hpp
class RoutineHandle;  // engine/core/routine.hpp

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;
  Component* AsComponent() final { return this; }

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  uint64_t Id() const { return id_; }

  bool Enabled() const { return enabled_; }
  // Enabling again also clears a fault (see error_policy.hpp).
  void SetEnabled(bool enabled);
  // Disabled after one of its hooks threw; guarded calls skip it until it is enabled again.
  bool Faulted() const { return faulted_; }
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Routines run on this component; they stop when it is destroyed or its object is deactivated.
  RoutineHandle StartCoroutine(Routine routine);
  RoutineHandle StartCoroutine(std::string name, Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // Named calls in game time; they keep running while the object is inactive and die with the component.
  void Invoke(std::string name, double seconds, std::function<void()> fn);
  void InvokeRepeating(std::string name, double first, double interval, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void OnDestroy() {}

 private:
  // The empty defaults tell the world that the type has no such hook, so it is not called
  // again, and a started component with none of the three is no longer visited each frame.
  // They are private so that no override can call them (that would switch its own hook off);
  // overriding them stays allowed.
  virtual void Update() { noHooks_ |= kNoUpdate; }
  virtual void FixedUpdate() { noHooks_ |= kNoFixedUpdate; }
  virtual void LateUpdate() { noHooks_ |= kNoLateUpdate; }

  friend class GameObject;
  friend class World;
  friend class ErrorPolicy;
  GameObject* owner_ = nullptr;
  uint64_t id_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable yet
  bool destroyedCalled_ = false;
  bool faulted_ = false;
  size_t slot_ = 0;  // index in the world's update list
  bool listed_ = true;  // still in the update list
  bool parked_ = false;  // off the list while not active and enabled; rejoins when it is
  static constexpr uint8_t kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4, kNoHooks = 7;
  uint8_t noHooks_ = 0;
};

}  // namespace eng
