// The world's physics: keeps the enabled colliders and bodies, and on every fixed step (after
// the FixedUpdate hooks) moves the bodies by their velocity, pushes them out of solid colliders
// and reports trigger enter/exit and collision enter to both objects. Also answers ray casts.
//
// A pair of colliders is only examined when at least one of them moves with a rigid body, and
// collisions need a non-kinematic body on one side (a kinematic body against a fixed collider
// reports nothing). The layer matrix applies to triggers and collisions, not to ray casts.
#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/shapes.hpp"

namespace eng {

class Collider;
class Rigidbody;

class PhysicsWorld final : public WorldService {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  PhysicsWorld();
  void OnPhase(Phase phase) override;

  // The first collider entered by the ray (origin, direction) within maxDistance whose object's
  // layer is in layerMask. The direction need not be unit length; a zero direction hits nothing.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = -1,
               TriggerQuery triggers = TriggerQuery::Collide) const;
  // Every collider the ray enters, nearest first.
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, int layerMask = -1,
                                     TriggerQuery triggers = TriggerQuery::Collide) const;

  // Layer matrix: every pair of layers meets until told otherwise.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Separation under which two solid colliders still count as touching, so a body pressed
  // against a wall does not enter it again on every step.
  float contactOffset = 0.01f;

  // Colliders and bodies register themselves while they are active and enabled.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);

 private:
  using PairKey = std::pair<uint64_t, uint64_t>;  // collider ids, smaller first
  struct Pair {
    Ref<Collider> a, b;
    bool trigger = false;
    uint64_t seenStep = 0;
    // Which sides have heard the enter; only they hear the exit.
    bool toldA = false, toldB = false;
  };
  struct Entry {
    Collider* collider;
    Rigidbody* body;
    WorldShape shape;
    int layer;
    bool trigger;
  };
  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    PairKey key;
    ShapeContact contact;  // collisions: normal pushes a out of b
    Vec3 velocityA, velocityB;
    bool toA = true, toB = true;  // exits: which sides to tell
  };

  void Step(float dt);
  void Integrate(float dt);
  void Examine(Entry& x, Entry& y, std::vector<Event>& enters);
  void PushApart(Entry& x, Entry& y, const ShapeContact& c);
  void MoveBody(Rigidbody& body, Vec3 delta);
  void Dispatch(const std::vector<Event>& events);
  static void AddExit(std::vector<Event>& events, const PairKey& key, const Pair& pair);
  bool LayersMeet(int a, int b) const;

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::map<PairKey, Pair> pairs_;
  std::vector<Entry> entries_;
  uint32_t layerMatrix_[32];
  uint64_t stepCount_ = 0;
};

}  // namespace eng
