// Base of everything the world owns (objects and components), and weak references to them.
// A reference reads as empty once its target has been freed, which happens at the end of the
// frame in which it was destroyed, so a handler running this frame never sees freed memory.
#pragma once
#include <memory>

namespace eng {

class Component;

class Object {
 public:
  Object() : token_(std::make_shared<char>(0)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // This object as a component, or null (cheaper than a cast on per-frame paths).
  virtual Component* AsComponent() { return nullptr; }

  // True from Destroy() until the end of the frame, when the object is freed.
  bool IsDestroying() const { return destroying_; }
  const std::shared_ptr<char>& LifeToken() const { return token_; }

 protected:
  friend class World;
  friend class GameObject;
  bool destroying_ = false;

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) token_ = static_cast<const Object*>(target)->LifeToken();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return token_.expired() ? nullptr : ptr_; }
  // Empty when freed or when destruction is pending this frame.
  T* GetLive() const {
    T* p = Get();
    return p && !static_cast<const Object*>(p)->IsDestroying() ? p : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace eng
