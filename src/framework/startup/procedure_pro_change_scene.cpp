/*
 * Applies the shared scene loading to one fixed scene and leaves "NextSceneId" untouched for the
 * procedure that follows.
 */
#include "framework/startup/procedure_pro_change_scene.hpp"

#include "framework/startup/procedure_change_scene.hpp"

namespace GF {

void ProcedureProChangeScene::OnEnter(ProcedureFsm&) {
  ClearSceneLoad();
  if (UnloadAllScenes(kTransitScene)) LoadScene(kTransitScene);
}

void ProcedureProChangeScene::GoOn(ProcedureFsm& fsm) { fsm.ChangeState<ProcedureChangeScene>(); }

}  // namespace GF
