// A node of the scene tree: name, tag, layer, active flag, one transform and its components.
// Objects and components are owned by the world; destruction is deferred to the end of the frame.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/component_cast.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace eng {

class Scene;
class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  // A new object in the current world, under parent (or at the root of the active scene).
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  Scene* scene() const;
  // Path from the root, "Root/Panel/btnOk".
  std::string Path() const;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Pre-order from this object; inactive objects only when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.Children())
      if (T* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // The first active object of the current world with that name, or at that path ("Root/Child").
  static GameObject* Find(std::string_view nameOrPath);
  // Deferred to the end of the frame; the object or component stays valid until then.
  static void Destroy(Object* target);
  static void Destroy(Object* target, double delaySeconds);
  static void DestroyImmediate(Object* target);
  // A copy of an object made from a template ("Name(Clone)"); objects made in code copy only their tree.
  static GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

  // The template node this object was made from, if any (lets Instantiate copy it).
  const std::shared_ptr<const Json>& SourceTemplate() const { return sourceTemplate_; }
  void SetSourceTemplate(std::shared_ptr<const Json> node, std::string sourceName);
  const std::string& SourceName() const { return sourceName_; }

 private:
  friend class Transform;
  friend class World;
  friend class Component;
  friend class TemplateBuilder;
  friend class SceneManager;

  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* ch : transform_.Children()) ch->gameObject().CollectInChildren<T>(out, includeInactive);
  }
  void BeforeReparent();
  void AfterReparent();
  void PropagateActive(bool parentActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  Scene* scene_ = nullptr;  // set on root objects
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const Json> sourceTemplate_;
  std::string sourceName_;
  size_t worldIndex_ = 0;
  bool tornDown_ = false;  // OnDisable/OnDestroy done; freed at the end of the frame
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

inline void Destroy(Object* target) { GameObject::Destroy(target); }

}  // namespace eng
