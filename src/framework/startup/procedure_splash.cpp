/*
 * Entering asks for the loading window with empty parameters, which leaves its progress bar
 * enabled, and each later update polls the client's ready flag until it picks the next state.
 */
#include "framework/startup/procedure_splash.hpp"

#include "engine/core/log.hpp"
#include "framework/startup/client.hpp"
#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_base.hpp"
#include "framework/startup/procedure_init_resources.hpp"
#include "framework/startup/procedure_preload.hpp"
#include "framework/windows/ui_manager.hpp"

namespace GF {

void ProcedureSplash::OnEnter(ProcedureFsm&) {
  if (UIManager::Instance)
    UIManager::Instance->OpenUI(EUITYPE::UILoading, MVC::Params{});
  else
    eng::Log::Warning("No window manager: the loading window is not shown.");
}

void ProcedureSplash::OnUpdate(ProcedureFsm& fsm, float, float) {
  if (!Client::IsReady) return;
  BaseComponent* base = GameEntry::Base();
  // A missing base component counts as package mode, so resource initialisation is the fallback.
  if (base && base->EditorResourceMode()) {
    eng::Log::Info("Editor resource mode detected.");
    fsm.ChangeState<ProcedurePreload>();
  } else {
    eng::Log::Info("Package resource mode detected.");
    fsm.ChangeState<ProcedureInitResources>();
  }
}

}  // namespace GF
