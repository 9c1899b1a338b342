/*
 * Ties a body to its transform, its JSON fields and the physics world. The pose isn't stored here:
 * it is read from and written to the transform, which PhysicsWorld moves too.
 */
#include "engine/physics/rigidbody.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"

namespace eng {

Vec3 Rigidbody::Position() const { return transform().Position(); }
void Rigidbody::SetPosition(Vec3 world) { transform().SetPosition(world); }
Quat Rigidbody::Rotation() const { return transform().Rotation(); }
void Rigidbody::SetRotation(Quat world) { transform().SetRotation(world); }

void Rigidbody::ReadFields(const Json& j) {
  isKinematic = ReadBool(j, "isKinematic", isKinematic);
  velocity = ReadVec3(j, "velocity", velocity);
  angularVelocity = ReadVec3(j, "angularVelocity", angularVelocity);
}

void Rigidbody::OnEnable() { world().Service<PhysicsWorld>().AddBody(*this); }
// PhysicsWorld holds a raw pointer, which would dangle if the body were freed while still listed.
void Rigidbody::OnDisable() { world().Service<PhysicsWorld>().RemoveBody(*this); }

}  // namespace eng
