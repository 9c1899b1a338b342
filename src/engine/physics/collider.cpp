/*
 * Ties colliders to the physics world: enabling adds one, disabling removes it, and layer, tag and
 * rigid body are looked up from the object hierarchy on each call, so changes there take effect
 * without registering again.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace eng {

int Collider::Layer() const { return gameObject().Layer(); }
const std::string& Collider::Tag() const { return gameObject().Tag(); }

Rigidbody* Collider::AttachedRigidbody() const {
  // Starts at the collider's own object, so a body there wins over one on a parent; disabled
  // bodies are passed over.
  for (const Transform* t = &transform(); t; t = t->Parent()) {
    for (const auto& c : t->gameObject().Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
  }
  return nullptr;
}

void Collider::ReadFields(const Json& j) {
  isTrigger = ReadBool(j, "isTrigger", isTrigger);
  center = ReadVec3(j, "center", center);
}

void Collider::OnEnable() { world().Service<PhysicsWorld>().AddCollider(*this); }
void Collider::OnDisable() { world().Service<PhysicsWorld>().RemoveCollider(*this); }

}  // namespace eng
