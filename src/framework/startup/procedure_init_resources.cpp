/*
 * Starts the resource initialisation on entering and polls a flag set by its callback; without a
 * resource component the flag stays false and the procedure waits.
 */
#include "framework/startup/procedure_init_resources.hpp"

#include "engine/core/log.hpp"
#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_resource.hpp"
#include "framework/startup/procedure_preload.hpp"

namespace GF {

void ProcedureInitResources::OnEnter(ProcedureFsm&) {
  m_InitResourcesComplete = false;
  ResourceComponent* resource = GameEntry::Resource();
  if (!resource) {
    eng::Log::Error("No resource component: resources cannot be initialised.");
    return;
  }
  // If the procedure is entered twice, the callback holding 1 no longer matches 2 and is ignored.
  uint64_t request = ++request_;
  resource->InitResources([this, request] {
    if (request != request_) return;
    m_InitResourcesComplete = true;
    eng::Log::Info("Init resources complete.");
  });
}

void ProcedureInitResources::OnUpdate(ProcedureFsm& fsm, float, float) {
  if (m_InitResourcesComplete) fsm.ChangeState<ProcedurePreload>();
}

}  // namespace GF
