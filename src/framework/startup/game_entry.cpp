/*
 * Looks up the framework components once, when the launcher object wakes, and publishes them as
 * one static set that the class-wide accessors read. On the way it hands the event component to
 * the components that report through it.
 */
#include "framework/startup/game_entry.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "framework/startup/game_entry_base.hpp"
#include "framework/startup/game_entry_config.hpp"
#include "framework/startup/game_entry_data_table.hpp"
#include "framework/startup/game_entry_event.hpp"
#include "framework/startup/game_entry_resource.hpp"
#include "framework/startup/game_entry_scene.hpp"
#include "framework/startup/procedure_component.hpp"

namespace GF {

namespace {
template <class T>
T* Find(const eng::GameObject& go, const char* kind) {
  // A missing component is logged and comes back as null, so the start-up goes on and the matching
  // accessor returns null.
  T* c = go.GetComponentInChildren<T>(true);
  if (!c) eng::Log::Error(std::string("GameEntry: no ") + kind + " component under '" + go.Name() + "'.");
  return c;
}
}  // namespace

GameEntry::Components GameEntry::s_;

void GameEntry::Awake() {
  const eng::GameObject& go = gameObject();
  Components c;
  c.base = Find<BaseComponent>(go, "base");
  c.config = Find<ConfigComponent>(go, "config");
  c.dataTable = Find<DataTableComponent>(go, "data-table");
  c.event = Find<EventComponent>(go, "event");
  c.procedure = Find<ProcedureComponent>(go, "procedure");
  c.resource = Find<ResourceComponent>(go, "resource");
  c.scene = Find<SceneComponent>(go, "scene");
  c.owner = this;
  // Done after all the lookups, because the event component must be known first.
  if (c.config) c.config->SetEventComponent(c.event);
  if (c.dataTable) c.dataTable->SetEventComponent(c.event);
  if (c.scene) c.scene->SetEventComponent(c.event);
  s_ = c;
}

void GameEntry::OnDestroy() {
  // Only the entry that published the set clears it, so the end of an older entry leaves a newer
  // one's pointers alone.
  if (s_.owner == this) s_ = Components{};
}

}  // namespace GF
