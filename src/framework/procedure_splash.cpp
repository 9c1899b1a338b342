/*
 * Opens the loading window, then waits until the client reports ready before choosing the next
 * procedure. The choice depends on the resource mode: editor mode goes straight to preloading,
 * package mode to resource initialisation.
 */
#include "framework/procedure_splash.hpp"

#include "engine/core/log.hpp"
#include "framework/client.hpp"
#include "framework/game_entry.hpp"
#include "framework/game_entry_base.hpp"
#include "framework/procedure_init_resources.hpp"
#include "framework/procedure_preload.hpp"
#include "framework/ui_manager.hpp"

namespace GF {

void ProcedureSplash::OnEnter(ProcedureFsm&) {
  if (UIManager::Instance)
    UIManager::Instance->OpenUI(EUITYPE::UILoading, MVC::Params{});
  else
    eng::Log::Warning("No window manager: the loading window is not shown.");
}

void ProcedureSplash::OnUpdate(ProcedureFsm& fsm, float, float) {
  // Checked on every update, so the state simply stays here until the flag is set.
  if (!Client::IsReady) return;
  BaseComponent* base = GameEntry::Base();
  // A missing base component counts as package mode.
  if (base && base->EditorResourceMode()) {
    eng::Log::Info("Editor resource mode detected.");
    fsm.ChangeState<ProcedurePreload>();
  } else {
    eng::Log::Info("Package resource mode detected.");
    fsm.ChangeState<ProcedureInitResources>();
  }
}

}  // namespace GF
