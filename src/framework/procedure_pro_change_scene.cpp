/*
 * Puts a fixed transit scene between two maps, using the same order as the scene change: start the
 * watch, unload, then load. It needs no table row and leaves "NextSceneId" untouched for
 * ProcedureChangeScene, which takes over once the watch reports the load.
 */
#include "framework/procedure_pro_change_scene.hpp"

#include "engine/core/log.hpp"
#include "framework/asset_utility.hpp"
#include "framework/game_entry.hpp"
#include "framework/game_entry_base.hpp"
#include "framework/game_entry_scene.hpp"
#include "framework/procedure_change_scene.hpp"
#include "framework/procedure_user_data.hpp"

namespace GF {

void ProcedureProChangeScene::OnEnter(ProcedureFsm&) {
  // The flag survives from an earlier visit; without this reset, a second map change would leave
  // on its first update, before the transit scene had loaded.
  m_IsChangeSceneComplete = false;
  watch_.Clear();
  watch_.Start();
  SceneComponent* scenes = GameEntry::Scene();
  if (!scenes) {
    eng::Log::Error("No scene component: the transit scene cannot be loaded.");
    return;
  }
  for (const std::string& loaded : scenes->GetLoadedSceneAssetNames()) scenes->UnloadScene(loaded, ProcedureUserData(this));
  if (BaseComponent* base = GameEntry::Base()) base->ResetNormalGameSpeed();
  scenes->LoadScene(AssetUtility::GetSceneAsset(kTransitScene), 100, ProcedureUserData(this));
}

void ProcedureProChangeScene::OnUpdate(ProcedureFsm& fsm, float, float) {
  if (watch_.Loaded()) m_IsChangeSceneComplete = true;
  if (m_IsChangeSceneComplete) fsm.ChangeState<ProcedureChangeScene>();
}

void ProcedureProChangeScene::OnLeave(ProcedureFsm&, bool) { watch_.Stop(); }

}  // namespace GF
