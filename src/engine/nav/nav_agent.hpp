// Walks its object along the waypoint graph of its scene to a destination at its speed, turning
// to face where it goes. Agents move on fixed steps, after the FixedUpdate hooks, so code that
// checks arrival in FixedUpdate sees the result of the previous step.
//
// Arrival: a new destination (or a new search, or a teleport) clears "reached" at once; the path
// is searched on the next step, and "reached" turns true once a path was found and the walk left
// to its end is within endDistance, so a destination where the agent stands arrives on that step.
// Switching the agent off (or its object) drops the path and clears "reached"; switching it on
// again searches anew towards the destination it has.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace eng {

class NavGraph;
class NavigationService;

class NavAgent : public Component {
 public:
  float speed = 3.5f;           // world units per second
  float rotationSpeed = 360.0f;  // degrees per second; 0 or less turns at once
  float endDistance = 0.2f;     // how near the end counts as arrived
  int graphMask = 1;            // which nodes the agent may use; read at each search

  void SetDestination(Vec3 worldPoint);
  // Sets the destination without a search (the walk in progress, if any, goes on).
  void SetDestinationOnly(Vec3 worldPoint) {
    destination_ = worldPoint;
    hasDestination_ = true;
  }
  Vec3 Destination() const { return destination_; }
  bool HasDestination() const { return hasDestination_; }
  // Searches again towards the destination on the next step.
  void SearchPath();
  // Teleports the object; a walk in progress is searched again from there.
  void Warp(Vec3 worldPoint);

  bool ReachedDestination() const { return reached_; }
  bool PathPending() const { return pending_; }
  // The last search found no path (or no graph); cleared by the next search request.
  bool PathFailed() const { return failed_; }
  bool HasPath() const { return hasPath_; }
  // Length of the walk left along the path; 0 without a path.
  float RemainingDistance() const { return hasPath_ ? remaining_ : 0.0f; }
  const std::vector<Vec3>& Corners() const { return corners_; }

  void ReadFields(const Json& j);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationService;
  void Step(float dt, NavigationService& nav);
  void Search(NavigationService& nav);
  void DropPath();
  void TurnTowards(Vec3 direction, float dt);
  void WarnOnce(const std::string& text);

  Vec3 destination_;
  bool hasDestination_ = false;
  bool pending_ = false;
  bool hasPath_ = false;
  bool reached_ = false;
  bool failed_ = false;
  std::vector<Vec3> corners_;
  std::vector<float> lengthAfter_;  // walk from corner i to the end
  size_t next_ = 0;
  float remaining_ = 0;
  std::string lastWarning_;
  size_t slot_ = 0;  // index in the service's list
  // A walk along one straight leg gives the same heading step after step: the facing it asks
  // for, and the rotation found already facing it, are kept (compared bit for bit) instead of
  // being worked out again.
  Vec3 turnHeading_;
  Quat turnTarget_;
  Quat settledRotation_;
  bool turnKnown_ = false;
  bool settled_ = false;
};

}  // namespace eng
