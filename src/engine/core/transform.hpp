// Position, rotation and scale of a game object relative to its parent, and its place among
// its parent's ordered children. Every object has exactly one.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

class GameObject;

// Told when a transform's local position changes: a widget's rectangle follows it.
class TransformObserver {
 public:
  virtual void OnLocalPositionChanged() = 0;

 protected:
  ~TransformObserver() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    const bool moved = !(p == localPosition_);
    localPosition_ = p;
    if (moved && observer_) observer_->OnLocalPositionChanged();
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }
  void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());
  void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
  void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees)); }

  Transform* Parent() const { return parent_; }
  // Keeps the world pose when worldPositionStays, otherwise keeps the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();
  bool IsChildOf(const Transform* ancestor) const;

  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // One observer at most (the object's RectTransform); null to stop.
  void SetObserver(TransformObserver* observer) { observer_ = observer; }
  TransformObserver* Observer() const { return observer_; }

  // A direct child by name, or a path of names separated by '/' ("Panel/btnOk"); inactive ones too.
  Transform* Find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class World;
  void Detach();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  TransformObserver* observer_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  // Keeps the Euler angles that were set, so reading them back gives the same numbers.
  Vec3 eulerHint_{};
  bool eulerHintValid_ = true;
};

}  // namespace eng
