/*
 * Gives scene-changing procedures their shared steps. On entering, a derived class calls
 * ClearSceneLoad, UnloadAllScenes and, if that returned true, LoadScene. The watch notes the
 * success event, and the update turns it into a call of GoOn.
 */
#include "framework/startup/procedure_scene_loading.hpp"

#include "engine/core/log.hpp"
#include "framework/media/asset_utility.hpp"
#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_base.hpp"
#include "framework/startup/game_entry_scene.hpp"
#include "framework/startup/procedure_user_data.hpp"

namespace GF {

void SceneLoadingProcedure::ClearSceneLoad() {
  m_IsChangeSceneComplete = false;
  watch_.Clear();
}

bool SceneLoadingProcedure::UnloadAllScenes(const std::string& nextScene) {
  // Started before any request, because a load can fail at once and its event would otherwise go
  // unlogged.
  watch_.Start();
  SceneComponent* scenes = GameEntry::Scene();
  if (!scenes) {
    eng::Log::Error("No scene component: scene '" + nextScene + "' cannot be loaded.");
    return false;
  }
  // The names are returned as a copy, so unloading cannot disturb this loop.
  for (const std::string& loaded : scenes->GetLoadedSceneAssetNames()) scenes->UnloadScene(loaded, ProcedureUserData(this));
  if (BaseComponent* base = GameEntry::Base()) base->ResetNormalGameSpeed();
  return true;
}

void SceneLoadingProcedure::LoadScene(const std::string& sceneName) {
  if (SceneComponent* scenes = GameEntry::Scene())
    scenes->LoadScene(AssetUtility::GetSceneAsset(sceneName), 100, ProcedureUserData(this));
}

void SceneLoadingProcedure::OnUpdate(ProcedureFsm& fsm, float, float) {
  if (watch_.Loaded()) m_IsChangeSceneComplete = true;
  if (m_IsChangeSceneComplete) GoOn(fsm);
}

void SceneLoadingProcedure::OnLeave(ProcedureFsm&, bool) { watch_.Stop(); }

}  // namespace GF
