// Ray casts and the layer matrix of the current world, in the names the game code uses.
#pragma once
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace eng {

struct Physics {
  static constexpr int kAllLayers = -1;
  static constexpr float kInfinity = PhysicsWorld::kInfinity;

  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Collide);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, int layerMask = kAllLayers,
                      TriggerQuery triggers = TriggerQuery::Collide);
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                            int layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Collide);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static PhysicsWorld& Current();
};

// Registers BoxCollider, SphereCollider, CapsuleCollider and Rigidbody in the template registry.
void RegisterPhysicsComponents();

}  // namespace eng
