/*
 * Makes the component types of the whole program known through one call per library, starting with
 * the engine's own and ending with the mini-games. A library added later needs its own call here,
 * placed by its layer.
 */
#include "game/register_components.hpp"

#include "data/register_data.hpp"
#include "engine/anim/animation.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/render/register_render.hpp"
#include "engine/ui/register_ui.hpp"
#include "framework/register_framework.hpp"
#include "grounds/register_grounds.hpp"
#include "services/service_components.hpp"
#include "minigames/register_minigames.hpp"
#include "simulation/register_simulation.hpp"
#include "tutorial/register_tutorial.hpp"
#include "windows/register_windows.hpp"

namespace GF {

// Keeps no flag of its own, so a second call runs all fourteen registrations again and relies on
// each of them to accept a repeat.
void RegisterAllComponentTypes() {
  eng::RegisterPlatformComponents();
  eng::RegisterUiComponents();
  eng::RegisterPhysicsComponents();
  eng::RegisterNavComponents();
  eng::RegisterAnimComponents();
  eng::RegisterRenderComponents();
  RegisterDataComponents();
  RegisterServiceComponents();
  RegisterFrameworkComponents();
  RegisterSimulationComponents();
  RegisterGroundsComponents();
  RegisterWindowsComponents();
  RegisterTutorialComponents();
  RegisterMinigamesComponents();
}

}  // namespace GF
