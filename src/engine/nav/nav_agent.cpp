/*
 * Turns a stored destination into motion in two stages: requests only mark a search as pending,
 * and Step, called by the navigation service, runs that search before it walks. Search copies the
 * graph's corners into the agent along with the length left after each one, and Step consumes them
 * through next_. DropPath is the reset shared by new requests and by disabling, while the
 * destination itself outlives both. Turning is worked out last, from the heading of the final leg
 * walked in the step.
 */
#include "engine/nav/nav_agent.hpp"

#include <cstdio>
#include <cstring>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_graph.hpp"
#include "engine/nav/navigation.hpp"

namespace eng {
namespace {

std::string PointText(Vec3 p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

void NavAgent::SetDestination(Vec3 worldPoint) {
  destination_ = worldPoint;
  hasDestination_ = true;
  SearchPath();
}

void NavAgent::SearchPath() {
  if (!hasDestination_) return;
  // DropPath also clears pending_, so the flag has to be set after this call or the request would
  // be lost.
  DropPath();
  pending_ = true;
  failed_ = false;
}

void NavAgent::Warp(Vec3 worldPoint) {
  transform().SetPosition(worldPoint);
  // A disabled agent needs no request here, because OnEnable starts a search whenever a
  // destination is set.
  if (hasDestination_ && IsActiveAndEnabled()) SearchPath();
}

void NavAgent::DropPath() {
  hasPath_ = false;
  reached_ = false;
  pending_ = false;
  corners_.clear();
  lengthAfter_.clear();
  next_ = 0;
  remaining_ = 0;
}

void NavAgent::OnEnable() {
  world().Service<NavigationService>().Add(*this);
  if (hasDestination_) SearchPath();
}

void NavAgent::OnDisable() {
  world().Service<NavigationService>().Remove(*this);
  DropPath();
  failed_ = false;
}

// Only the latest text is remembered: a repeat on every search stays silent, but texts A, B, A are
// logged three times.
void NavAgent::WarnOnce(const std::string& text) {
  if (text == lastWarning_) return;
  lastWarning_ = text;
  Log::Warning("NavAgent '" + gameObject().Path() + "': " + text);
}

void NavAgent::Search(NavigationService& nav) {
  pending_ = false;
  std::shared_ptr<const NavGraph> graph = nav.GraphFor(gameObject());
  if (!graph) {
    Scene* s = gameObject().scene();
    WarnOnce("the scene '" + (s ? s->Name() : std::string("?")) + "' has no navigation graph");
    failed_ = true;
    return;
  }
  NavGraph::PointPath path = graph->FindPath(transform().Position(), destination_, graphMask);
  if (!path.found) {
    WarnOnce("no path on graph mask " + std::to_string(graphMask) + " to " + PointText(destination_));
    failed_ = true;
    return;
  }
  if (!path.destinationOnGraph)
    WarnOnce("destination " + PointText(destination_) + " is off graph mask " + std::to_string(graphMask) +
             "; going to its nearest node " + std::to_string(path.endNodeId));
  corners_ = std::move(path.corners);
  // Summed from the back, so each entry builds on the one after it: corners at 0, 3 and 7 on a
  // line give 7, 4, 0. With one corner or none the loop body does not run.
  lengthAfter_.assign(corners_.size(), 0.0f);
  for (size_t i = corners_.size(); i-- > 1;)
    lengthAfter_[i - 1] = lengthAfter_[i] + Vec3::Distance(corners_[i - 1], corners_[i]);
  next_ = 0;
  hasPath_ = true;
  Vec3 pos = transform().Position();
  remaining_ = corners_.empty() ? 0.0f : Vec3::Distance(pos, corners_[0]) + lengthAfter_[0];
  reached_ = remaining_ <= endDistance;
}

void NavAgent::Step(float dt, NavigationService& nav) {
  if (pending_) Search(nav);
  if (!hasPath_ || next_ >= corners_.size()) return;

  Vec3 pos = transform().Position();
  float budget = speed * dt;
  Vec3 heading;
  // A step can pass several corners: with a budget of 0.07 and a corner 0.03 away, the other 0.04
  // goes into the next leg, so short legs do not slow the agent.
  while (budget > 0 && next_ < corners_.size()) {
    Vec3 d = corners_[next_] - pos;
    float len = d.Length();
    if (len > 1e-6f) heading = d / len;
    if (len <= budget) {
      pos = corners_[next_++];
      budget -= len;
    } else {
      pos += heading * budget;
      budget = 0;
    }
  }
  transform().SetPosition(pos);
  remaining_ = next_ < corners_.size() ? Vec3::Distance(pos, corners_[next_]) + lengthAfter_[next_] : 0.0f;
  // Only ever set here, so an arrival holds until DropPath clears it.
  if (remaining_ <= endDistance) reached_ = true;
  TurnTowards(heading, dt);
}

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void NavAgent::TurnTowards(Vec3 direction, float dt) {
  Vec3 flat{direction.x, 0, direction.z};
  // A leg that goes straight up or down has no facing of its own, so the rotation is left alone.
  if (flat.SqrLength() < 1e-8f) return;
  if (!turnKnown_ || !SameBits(flat, turnHeading_)) {
    turnHeading_ = flat;
    turnTarget_ = Quat::LookRotation(flat);
    turnKnown_ = true;
    settled_ = false;
  }
  const Quat target = turnTarget_;
  Quat current = transform().Rotation();
  // If something else has rotated the object, the bits differ and turning resumes.
  if (settled_ && SameBits(current, settledRotation_)) return;  // still facing the same target
  float angle = Quat::Angle(current, target);
  settled_ = angle < 1e-3f;
  if (settled_) {
    settledRotation_ = current;
    return;
  }
  float maxTurn = rotationSpeed * dt;
  // Slerp takes the share of the angle allowed this step: 360 degrees per second over 0.02 s is
  // 7.2, so a 90 degree turn advances by 0.08. Taking the target once the angle fits prevents
  // overshoot.
  transform().SetRotation(rotationSpeed <= 0 || angle <= maxTurn ? target : Quat::Slerp(current, target, maxTurn / angle));
}

void NavAgent::ReadFields(const Json& j) {
  speed = ReadNonNegativeFloat(j, "speed", speed);
  rotationSpeed = ReadFloat(j, "rotationSpeed", rotationSpeed);
  endDistance = ReadNonNegativeFloat(j, "endDistance", endDistance);
  if (auto it = j.find("graphMask"); it != j.end()) {
    if (!it->is_number_integer() || it->get<int>() <= 0) throw FieldError("graphMask", "expected a graph mask above 0");
    graphMask = it->get<int>();
  }
}

}  // namespace eng
