/*
 * Keeps one graph per scene name and the list of enabled agents, and drives both from the world's
 * phases. The scene section callback fills the map during loading, the start of a frame drops
 * graphs whose scene is gone, and each fixed step lets the agents search and walk. An agent's
 * slot_ holds its index in the list, so adding and removing need no scan, though removal changes
 * the order.
 */
#include "engine/nav/navigation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/template.hpp"
#include "engine/nav/nav_agent.hpp"

namespace eng {

void NavigationService::OnPhase(Phase phase) {
  World& world = World::Current();
  if (phase == Phase::FrameBegin) {
    // Scenes unloaded since the last frame take their graphs with them.
    for (auto it = graphs_.begin(); it != graphs_.end();) {
      Scene* s = world.Scenes().Find(it->first);
      it = (s && s->IsLoaded()) ? std::next(it) : graphs_.erase(it);
    }
  } else if (phase == Phase::FixedStep) {
    const float dt = world.clock().fixedDeltaTime;
    for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->Step(dt, *this);
  }
}

void NavigationService::SetGraph(const std::string& sceneName, std::shared_ptr<const NavGraph> graph) {
  if (graph)
    graphs_[sceneName] = std::move(graph);
  else
    graphs_.erase(sceneName);
}

const NavGraph* NavigationService::Graph(const std::string& sceneName) const {
  auto it = graphs_.find(sceneName);
  return it == graphs_.end() ? nullptr : it->second.get();
}

// Returns shared ownership, so the graph stays alive for the caller even if the map entry is
// replaced or erased.
std::shared_ptr<const NavGraph> NavigationService::GraphFor(const GameObject& go) const {
  Scene* s = go.scene();
  if (!s) return nullptr;
  auto it = graphs_.find(s->Name());
  return it == graphs_.end() ? nullptr : it->second;
}

void NavigationService::Add(NavAgent& agent) {
  // slot_ starts at 0 and keeps its old value after removal, so it counts only when the list entry
  // points back at the agent.
  if (agent.slot_ < agents_.size() && agents_[agent.slot_] == &agent) return;
  agent.slot_ = agents_.size();
  agents_.push_back(&agent);
}

void NavigationService::Remove(NavAgent& agent) {
  size_t i = agent.slot_;
  if (i >= agents_.size() || agents_[i] != &agent) return;
  // The last agent fills the gap: removing B from [A, B, C] gives [A, C], and C's slot_ becomes 1.
  agents_[i] = agents_.back();
  agents_[i]->slot_ = i;
  agents_.pop_back();
}

void RegisterNavComponents() {
  ComponentRegistry::Global().Register<NavAgent>("NavAgent");
  SceneManager::RegisterSection("navigation", [](Scene& scene, const Json& section) {
    std::string error;
    auto graph = NavGraph::FromJson(section, "Scenes/" + scene.Name() + ".json", error);
    auto& nav = World::Current().Service<NavigationService>();
    if (!graph) {
      Log::Error(error + "; the scene has no navigation graph");
      nav.SetGraph(scene.Name(), nullptr);  // not the graph of an earlier load of this name either
      return;
    }
    nav.SetGraph(scene.Name(), std::make_shared<const NavGraph>(std::move(*graph)));
  });
}

}  // namespace eng
