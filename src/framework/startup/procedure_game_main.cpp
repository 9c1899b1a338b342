/*
 * Keeps a map change request in static members, so ChangeScene needs no instance, and acts on it
 * in the next update of this procedure.
 */
#include "framework/startup/procedure_game_main.hpp"

#include "engine/core/process_state.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/startup/procedure_pro_change_scene.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("ProcedureGameMain", [] { ProcedureGameMain::m_needChangeScene = false; ProcedureGameMain::m_nextSceneId = 0; });
}  // namespace

void ProcedureGameMain::ChangeScene(int sceneId) {
  m_needChangeScene = true;
  m_nextSceneId = sceneId;
}

void ProcedureGameMain::OnEnter(ProcedureFsm&) {
  // The flag stays true through the change, so without this the first update would start it again.
  m_needChangeScene = false;
  MVC::Facade::getInstance().SendNotification(MSGLiteral::InitOver);
}

void ProcedureGameMain::OnUpdate(ProcedureFsm& fsm, float, float) {
  if (!m_needChangeScene) return;
  fsm.SetInt("NextSceneId", m_nextSceneId);
  fsm.ChangeState<ProcedureProChangeScene>();
}

}  // namespace GF
