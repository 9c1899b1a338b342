/*
 * Moves bodies by their velocities on a fixed step, finds which colliders touch, separates the
 * solid ones and tells receivers on both objects. Step leads the way: Integrate, a snapshot of
 * shapes in entries_, Examine for candidate pairs, exits for pairs that were not seen again, then
 * Dispatch. pairs_ carries contacts from one step to the next, and comparing seenStep with
 * stepCount_ tells a lasting contact from an ended one. Within a step, handlers run only after the
 * pair loops are done, because they may change colliders and pairs. Ray casts use none of this
 * state and compute shapes from the current transforms.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision_receiver.hpp"
#include "engine/physics/rigidbody.hpp"

namespace eng {
namespace {

bool LayerInMask(int layer, int mask) {
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers
  // match no mask. A mask of -1 has all 32 bits set and accepts layers 0 to 31.
  if (layer < 0 || layer >= 32) return false;
  return (static_cast<uint32_t>(mask) >> layer) & 1u;
}

// Receivers on the collider's object, and on its body's object when that is another one. The
// list is taken first so a handler that adds or removes components does not upset the walk.
std::vector<std::pair<Ref<Component>, CollisionReceiver*>> ReceiversOf(Collider& c) {
  std::vector<std::pair<Ref<Component>, CollisionReceiver*>> out;
  auto collect = [&out](GameObject& go) {
    for (const auto& comp : go.Components())
      if (auto* r = dynamic_cast<CollisionReceiver*>(comp.get())) out.emplace_back(comp.get(), r);
  };
  collect(c.gameObject());
  if (Rigidbody* rb = c.AttachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) collect(rb->gameObject());
  return out;
}

// Calls fn(receiver, other) on self's receivers while both colliders still exist.
template <class Fn>
void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, Fn&& fn) {
  Collider* s = self.Get();
  if (!s || !other.Get()) return;
  for (auto& [ref, receiver] : ReceiversOf(*s)) {
    // Both refs are resolved again for each receiver, since the handler before it may have
    // destroyed the component or one of the colliders.
    Component* comp = ref.Get();
    Collider* o = other.Get();
    if (!o || !self.Get()) return;
    if (comp && comp->IsActiveAndEnabled()) fn(*receiver, *o);
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld() { std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xFFFFFFFFu); }

void PhysicsWorld::OnPhase(Phase phase) {
  if (phase == Phase::FixedStep) Step(World::Current().clock().fixedDeltaTime);
}

// Writes both rows so the matrix stays symmetric and LayersMeet can read just one: ignoring 3 and
// 5 clears bit 5 of row 3 and bit 3 of row 5. A pair already touching is no longer refreshed by
// Examine, so the next step ends it.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (ignore) {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  } else {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersMeet(a, b); }

bool PhysicsWorld::LayersMeet(int a, int b) const {
  // Layers outside 0 to 31 have no row and can't be ignored, so they meet everything.
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
  return (layerMatrix_[a] >> b) & 1u;
}

void PhysicsWorld::AddCollider(Collider& c) {
  // A second entry for the same collider would put it into entries_ twice, so repeated calls
  // change nothing.
  if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  // Whatever it was inside hears it leave now, while both colliders still exist.
  std::vector<Event> exits;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.first == c.Id() || it->first.second == c.Id()) {
      AddExit(exits, it->first, it->second);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  // The pairs are already erased and the events are local, so a handler that removes another
  // collider can re-enter this method without the same exit being reported twice.
  Dispatch(exits);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) { bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end()); }

void PhysicsWorld::Integrate(float dt) {
  // Walks a copy, so a change to bodies_ during the loop does not invalidate the iteration.
  for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) {
    if (rb->isKinematic || !rb->IsActiveAndEnabled()) continue;
    Transform& t = rb->transform();
    if (rb->velocity.SqrLength() > 0) t.SetPosition(t.Position() + rb->velocity * dt);
    float w = rb->angularVelocity.Length();
    // Dividing by w gives the unit axis, and the threshold keeps a body at rest from dividing by
    // zero. At (0, 90, 0) and a dt of 0.02 the turn is 1.8 about y. Normalizing stops rounding
    // errors from piling up over many steps.
    if (w > 1e-6f) t.SetRotation((Quat::AngleAxis(w * dt, rb->angularVelocity / w) * t.Rotation()).Normalized());
  }
}

void PhysicsWorld::Step(float dt) {
  // Raised before any pair is examined, so a pair whose seenStep differs at the end was not met on
  // this step.
  ++stepCount_;
  Integrate(dt);

  entries_.clear();
  // Only a body meets anything: a world of static colliders alone (an idle campus) costs nothing
  // per step beyond ending the contacts that were left.
  const bool anyBody = std::any_of(bodies_.begin(), bodies_.end(), [](const Rigidbody* b) { return b->IsActiveAndEnabled(); });
  if (anyBody)
    for (Collider* c : colliders_) {
      if (!c->IsActiveAndEnabled()) continue;  // destroyed this frame
      // Shapes are taken once, after Integrate; from here on MoveBody has to keep them in line
      // with the transforms.
      entries_.push_back({c, c->AttachedRigidbody(), c->ComputeWorldShape(), c->Layer(), c->isTrigger});
    }

  std::vector<Event> enters;
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    // A collider without a body is only ever the second of a pair, so two fixed ones never meet.
    // With a body at 0, a fixed collider at 1 and a body at 2, the pairs are 0-1, 0-2 and 2-1.
    if (!entries_[i].body) continue;
    for (size_t j = 0; j < n; ++j) {
      if (j == i || (entries_[j].body && j < i)) continue;  // body pairs are met once, from the lower index
      Examine(entries_[i], entries_[j], enters);
    }
  }

  std::vector<Event> events;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.seenStep != stepCount_) {
      AddExit(events, it->first, it->second);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  // Exits of lost pairs go first, so an object passing from one trigger to another hears the old
  // one end before the new one begins.
  events.insert(events.end(), enters.begin(), enters.end());
  Dispatch(events);
}

void PhysicsWorld::Examine(Entry& x, Entry& y, std::vector<Event>& enters) {
  // x always has a body here, so equality can't mean that both lack one.
  if (x.body == y.body) return;  // parts of one body
  if (!LayersMeet(x.layer, y.layer)) return;
  const bool trigger = x.trigger || y.trigger;
  if (!trigger) {
    // Trigger pairs skip this test, so a kinematic body still sets off a fixed trigger.
    bool xMoves = x.body && !x.body->isKinematic, yMoves = y.body && !y.body->isKinematic;
    if (!xMoves && !yMoves) return;
  }
  const float margin = trigger ? 0.0f : contactOffset;
  if (!x.shape.BoundsOverlap(y.shape, margin)) return;
  ShapeContact contact;
  if (!Contact(x.shape, y.shape, margin, contact)) return;
  if (trigger && contact.depth <= 0) return;

  uint64_t ix = x.collider->Id(), iy = y.collider->Id();
  // The order of entries can change between steps; sorting the ids finds the same pair whichever
  // collider comes first.
  PairKey key = ix < iy ? PairKey{ix, iy} : PairKey{iy, ix};
  auto it = pairs_.find(key);
  if (it != pairs_.end() && it->second.trigger != trigger) {
    // A collider switched between trigger and solid while touching: the old contact ends.
    AddExit(enters, key, it->second);
    pairs_.erase(it);
    it = pairs_.end();
  }
  // Read before PushApart removes the approaching part, so the collision event carries the speed
  // before this pair is separated.
  Vec3 vx = x.body ? x.body->velocity : Vec3{}, vy = y.body ? y.body->velocity : Vec3{};
  if (it == pairs_.end()) {
    // Sides a and b follow x and y at the moment of entry, not the order of ids in the key; toldA
    // and toldB belong to these sides.
    pairs_[key] = Pair{Ref<Collider>(x.collider), Ref<Collider>(y.collider), trigger, stepCount_};
    enters.push_back({trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, Ref<Collider>(x.collider),
                      Ref<Collider>(y.collider), key, contact, vx, vy});
  } else {
    it->second.seenStep = stepCount_;
  }
  // Within the margin the depth can be zero or negative: the contact lasts, but nothing is pushed.
  if (!trigger && contact.depth > 0) PushApart(x, y, contact);
}

void PhysicsWorld::PushApart(Entry& x, Entry& y, const ShapeContact& c) {
  Rigidbody* mx = x.body && !x.body->isKinematic ? x.body : nullptr;
  Rigidbody* my = y.body && !y.body->isKinematic ? y.body : nullptr;
  // Two movable bodies share the way out: at depth 0.2 each moves 0.1, while one body against a
  // wall moves the full 0.2.
  float share = (mx && my) ? 0.5f : 1.0f;
  auto push = [&](Rigidbody* body, Vec3 dir) {
    if (!body) return;
    MoveBody(*body, dir * (c.depth * share));
    // Only the part of the velocity against dir is removed, so sliding along the surface goes on.
    // With velocity (3, 0, 2) and dir (-1, 0, 0), into is -3 and (0, 0, 2) remains.
    float into = Vec3::Dot(body->velocity, dir);
    if (into < 0) body->velocity -= dir * into;  // no more speed into the other collider
  };
  push(mx, c.normal);
  push(my, -c.normal);
}

// Shifts the cached shapes of all the body's colliders along with its transform; otherwise pairs
// examined later in this step would be tested at the old place and pushed again.
void PhysicsWorld::MoveBody(Rigidbody& body, Vec3 delta) {
  body.transform().Translate(delta);
  for (Entry& e : entries_)
    if (e.body == &body) e.shape.Translate(delta);
}

void PhysicsWorld::AddExit(std::vector<Event>& events, const PairKey& key, const Pair& pair) {
  // Solid contacts end without an event, and so does a trigger contact whose enter reached neither
  // side.
  if (!pair.trigger || !(pair.toldA || pair.toldB)) return;
  Event e{EventKind::TriggerExit, pair.a, pair.b, key, {}, {}, {}};
  e.toA = pair.toldA;
  e.toB = pair.toldB;
  events.push_back(e);
}

void PhysicsWorld::Dispatch(const std::vector<Event>& events) {
  for (const Event& e : events) {
    if (!e.a.Get() || !e.b.Get()) continue;
    // Enters are skipped when an earlier handler already ended the contact (disabled a collider).
    // Marks the side told; false when the contact has ended meanwhile.
    auto live = [&](bool trigger, bool sideA) {
      auto it = pairs_.find(e.key);
      if (it == pairs_.end() || it->second.trigger != trigger) return false;
      (sideA ? it->second.toldA : it->second.toldB) = true;
      return true;
    };
    switch (e.kind) {
      case EventKind::TriggerExit:
        if (e.toA) Deliver(e.a, e.b, [](CollisionReceiver& r, Collider& other) { r.OnTriggerExit(other); });
        if (e.toB) Deliver(e.b, e.a, [](CollisionReceiver& r, Collider& other) { r.OnTriggerExit(other); });
        break;
      case EventKind::TriggerEnter:
        if (!live(true, true)) break;
        Deliver(e.a, e.b, [](CollisionReceiver& r, Collider& other) { r.OnTriggerEnter(other); });
        // Asked again because the first side's handlers may have ended the contact. The second
        // side then hears no enter, its told flag stays false, and so it gets no exit either.
        if (!live(true, false)) break;
        Deliver(e.b, e.a, [](CollisionReceiver& r, Collider& other) { r.OnTriggerEnter(other); });
        break;
      case EventKind::CollisionEnter: {
        auto seen = [](Collider& other, Vec3 normal, Vec3 relativeVelocity, Vec3 point) {
          return Collision{&other, &other.gameObject(), other.AttachedRigidbody(), point, normal, relativeVelocity};
        };
        if (!live(false, true)) break;
        Deliver(e.a, e.b, [&](CollisionReceiver& r, Collider& other) {
          Collision c = seen(other, e.contact.normal, e.velocityA - e.velocityB, e.contact.point);
          r.OnCollisionEnter(c);
        });
        if (!live(false, false)) break;
        Deliver(e.b, e.a, [&](CollisionReceiver& r, Collider& other) {
          // Mirrored for the other side, so each receiver gets a normal pointing towards its own
          // collider and a velocity relative to the other one.
          Collision c = seen(other, -e.contact.normal, e.velocityB - e.velocityA, e.contact.point);
          r.OnCollisionEnter(c);
        });
        break;
      }
    }
  }
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           TriggerQuery triggers) const {
  Vec3 d = direction.Normalized();
  // The negated comparison also turns away a NaN distance.
  if (d.SqrLength() == 0 || !(maxDistance >= 0)) return false;
  bool found = false;
  float best = maxDistance;
  for (Collider* c : colliders_) {
    if (!c->IsActiveAndEnabled() || (c->isTrigger && triggers == TriggerQuery::Ignore)) continue;
    if (!LayerInMask(c->Layer(), layerMask)) continue;
    RayShapeHit h;
    // The nearest distance so far is the limit for the next collider, so the search narrows with
    // each hit. On a tie the collider registered first stays, and hit is left untouched when
    // nothing is found.
    if (!RayIntersect(c->ComputeWorldShape(), origin, d, best, h)) continue;
    if (found && h.distance >= best) continue;
    found = true;
    best = h.distance;
    hit = RaycastHit{c, &c->gameObject(), c->AttachedRigidbody(), origin + d * h.distance, h.normal, h.distance};
  }
  return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                 TriggerQuery triggers) const {
  std::vector<RaycastHit> out;
  Vec3 d = direction.Normalized();
  if (d.SqrLength() == 0 || !(maxDistance >= 0)) return out;
  for (Collider* c : colliders_) {
    if (!c->IsActiveAndEnabled() || (c->isTrigger && triggers == TriggerQuery::Ignore)) continue;
    if (!LayerInMask(c->Layer(), layerMask)) continue;
    RayShapeHit h;
    if (!RayIntersect(c->ComputeWorldShape(), origin, d, maxDistance, h)) continue;
    out.push_back({c, &c->gameObject(), c->AttachedRigidbody(), origin + d * h.distance, h.normal, h.distance});
  }
  // A stable sort keeps registration order for equal distances, so the first element is the hit
  // Raycast would choose.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
  return out;
}

}  // namespace eng
