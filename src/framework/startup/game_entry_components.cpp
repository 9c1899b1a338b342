/*
 * Ties the names used in templates to the C++ types of the start-up, components first and
 * procedures after them. It has to run before the launcher file is loaded, since that file's nodes
 * name these types. A new start-up type needs its own entry here before a template can use it.
 */
#include "framework/startup/game_entry_components.hpp"

#include "engine/core/template.hpp"
#include "framework/startup/client.hpp"
#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_base.hpp"
#include "framework/startup/game_entry_config.hpp"
#include "framework/startup/game_entry_data_table.hpp"
#include "framework/startup/game_entry_event.hpp"
#include "framework/startup/game_entry_resource.hpp"
#include "framework/startup/game_entry_scene.hpp"
#include "framework/startup/procedure_change_scene.hpp"
#include "framework/startup/procedure_component.hpp"
#include "framework/startup/procedure_game_main.hpp"
#include "framework/startup/procedure_init_resources.hpp"
#include "framework/startup/procedure_launch.hpp"
#include "framework/startup/procedure_preload.hpp"
#include "framework/startup/procedure_pro_change_scene.hpp"
#include "framework/startup/procedure_splash.hpp"

namespace GF {

namespace {
// T appears in none of the arguments, so each call must spell it out. The name is a separate
// string: renaming a class does not change what templates must write until the string is edited
// too.
template <class T>
void Add(eng::ComponentRegistry& registry, const char* name) {
  registry.Register<T>(name);
}
}  // namespace

void RegisterStartupComponents() {
  auto& registry = eng::ComponentRegistry::Global();
  Add<BaseComponent>(registry, "BaseComponent");
  Add<EventComponent>(registry, "EventComponent");
  Add<ConfigComponent>(registry, "ConfigComponent");
  Add<DataTableComponent>(registry, "DataTableComponent");
  Add<ResourceComponent>(registry, "ResourceComponent");
  Add<SceneComponent>(registry, "SceneComponent");
  Add<ProcedureComponent>(registry, "ProcedureComponent");
  Add<GameEntry>(registry, "GameEntry");
  Add<Client>(registry, "Client");

  // Procedures are registered through ProcedureComponent and not through the component registry,
  // so a new procedure belongs in this group.
  ProcedureComponent::RegisterProcedureType<ProcedureLaunch>("ProcedureLaunch");
  ProcedureComponent::RegisterProcedureType<ProcedureSplash>("ProcedureSplash");
  ProcedureComponent::RegisterProcedureType<ProcedureInitResources>("ProcedureInitResources");
  ProcedureComponent::RegisterProcedureType<ProcedurePreload>("ProcedurePreload");
  ProcedureComponent::RegisterProcedureType<ProcedureChangeScene>("ProcedureChangeScene");
  ProcedureComponent::RegisterProcedureType<ProcedureGameMain>("ProcedureGameMain");
  ProcedureComponent::RegisterProcedureType<ProcedureProChangeScene>("ProcedureProChangeScene");
}

}  // namespace GF
