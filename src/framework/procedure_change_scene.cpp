/*
 * Moves the game to the scene whose row id is stored in the state machine as "NextSceneId".
 * Entering looks up the row, starts the scene watch, unloads what is loaded and requests the new
 * scene. Updates then poll the watch and switch to the main game procedure once it reports the
 * load, and leaving stops the watch.
 */
#include "framework/procedure_change_scene.hpp"

#include "data/dr_scene.hpp"
#include "engine/core/log.hpp"
#include "framework/asset_utility.hpp"
#include "framework/client.hpp"
#include "framework/game_entry.hpp"
#include "framework/game_entry_base.hpp"
#include "framework/game_entry_data_table.hpp"
#include "framework/game_entry_scene.hpp"
#include "framework/procedure_game_main.hpp"
#include "framework/procedure_user_data.hpp"

namespace GF {

int ProcedureChangeScene::SceneIndexOf(const std::string& assetName, int current) {
  // Matches anywhere in the name, and the first hit wins, so "Map10" counts as Map1. A name with
  // none of the three keeps the current index: 2 stays 2.
  if (assetName.find("Map1") != std::string::npos) return 0;
  if (assetName.find("Map2") != std::string::npos) return 1;
  if (assetName.find("Map3") != std::string::npos) return 2;
  return current;
}

void ProcedureChangeScene::OnEnter(ProcedureFsm& fsm) {
  m_IsChangeSceneComplete = false;
  watch_.Clear();
  // With no id stored, row 0 is looked up.
  const int sceneId = fsm.GetInt("NextSceneId").value_or(0);
  const DataTableComponent* tables = GameEntry::DataTable();
  const DataTable<DRScene>* sceneTable = tables ? tables->GetDataTable<DRScene>() : nullptr;
  const DRScene* row = sceneTable ? sceneTable->GetDataRow(sceneId) : nullptr;
  if (!row) {
    eng::Log::Warning("Can not load scene '" + std::to_string(sceneId) + "' from data table.");
    return;
  }
  // Started before the unloads and the load are requested, so that their results find it already
  // running.
  watch_.Start();
  SceneComponent* scenes = GameEntry::Scene();
  if (!scenes) {
    eng::Log::Error("No scene component: scene '" + row->AssetName() + "' cannot be loaded.");
    return;
  }
  for (const std::string& loaded : scenes->GetLoadedSceneAssetNames()) scenes->UnloadScene(loaded, ProcedureUserData(this));
  if (BaseComponent* base = GameEntry::Base()) base->ResetNormalGameSpeed();
  // Set before the load is requested, so code that runs as the scene comes up reads the new index.
  Client::SceneIndex = SceneIndexOf(row->AssetName(), Client::SceneIndex);
  scenes->LoadScene(AssetUtility::GetSceneAsset(row->AssetName()), 100, ProcedureUserData(this));
}

void ProcedureChangeScene::OnUpdate(ProcedureFsm& fsm, float, float) {
  if (watch_.Loaded()) m_IsChangeSceneComplete = true;
  if (m_IsChangeSceneComplete) fsm.ChangeState<ProcedureGameMain>();
}

void ProcedureChangeScene::OnLeave(ProcedureFsm&, bool) { watch_.Stop(); }

}  // namespace GF
