// The world's navigation: one waypoint graph per loaded scene (read from the scene file's
// "navigation" section) and the agents, which it moves on every fixed step.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/nav/nav_graph.hpp"

namespace eng {

class NavAgent;

class NavigationService final : public WorldService {
 public:
  void OnPhase(Phase phase) override;

  // Replaces the scene's graph (tests and tools; scenes get theirs when they load).
  void SetGraph(const std::string& sceneName, std::shared_ptr<const NavGraph> graph);
  const NavGraph* Graph(const std::string& sceneName) const;
  // The graph of the scene the object belongs to, or null.
  std::shared_ptr<const NavGraph> GraphFor(const GameObject& go) const;

  // Agents register themselves while active and enabled.
  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);
  size_t AgentCount() const { return agents_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const NavGraph>> graphs_;
  std::vector<NavAgent*> agents_;
};

// Registers NavAgent in the template registry and the scene section "navigation":
//   "navigation": {"snapDistance": 1, "nodes": [{"id": 1, "position": [x, y, z], "mask": 1}, ...],
//                  "edges": [[1, 2], ...]}
void RegisterNavComponents();

}  // namespace eng
