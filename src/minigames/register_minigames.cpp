/*
 * Registers the transition window's type under a text key in the global component registry.
 */
#include "minigames/register_minigames.hpp"

#include "engine/core/template.hpp"
#include "minigames/ui_go2_mini_game.hpp"

namespace GF {

void RegisterMinigamesComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
  r.Register<UIGo2MiniGame>("UIGo2MiniGame");
}

}  // namespace GF
