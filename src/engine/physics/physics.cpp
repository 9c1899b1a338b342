/*
 * Forwards static ray cast and layer matrix calls to the physics service of the current world, and
 * registers the physics components by name. No world is stored here: Current looks it up on every
 * call, so the calls follow a change of world.
 */
#include "engine/physics/physics.hpp"

#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/shape_colliders.hpp"

namespace eng {

PhysicsWorld& Physics::Current() { return World::Current().Service<PhysicsWorld>(); }

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      TriggerQuery triggers) {
  return Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, TriggerQuery triggers) {
  // The world's ray cast needs somewhere to write its hit, so this overload supplies one and drops
  // it.
  RaycastHit ignored;
  return Current().Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            TriggerQuery triggers) {
  return Current().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { Current().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return Current().GetIgnoreLayerCollision(a, b); }

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Global();
  // The string is the name under which the registry knows the type, so renaming one breaks data
  // that uses the old name.
  r.Register<BoxCollider>("BoxCollider");
  r.Register<SphereCollider>("SphereCollider");
  r.Register<CapsuleCollider>("CapsuleCollider");
  r.Register<Rigidbody>("Rigidbody");
}

}  // namespace eng
