/*
 * Looks up the row left in "NextSceneId", unloads what is loaded and requests that row's scene;
 * the inherited update calls GoOn once the load has succeeded. If no row is found, nothing is
 * requested and this procedure stays current.
 */
#include "framework/startup/procedure_change_scene.hpp"

#include "data/tables/dr_scene.hpp"
#include "engine/core/log.hpp"
#include "framework/startup/client.hpp"
#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_data_table.hpp"
#include "framework/startup/procedure_game_main.hpp"

namespace GF {

int ProcedureChangeScene::SceneIndexOf(const std::string& assetName, int current) {
  // A substring test: a name containing "Map10" also gives 0.
  if (assetName.find("Map1") != std::string::npos) return 0;
  if (assetName.find("Map2") != std::string::npos) return 1;
  if (assetName.find("Map3") != std::string::npos) return 2;
  return current;
}

void ProcedureChangeScene::OnEnter(ProcedureFsm& fsm) {
  ClearSceneLoad();
  const int sceneId = fsm.GetInt("NextSceneId").value_or(0);
  const DataTableComponent* tables = GameEntry::DataTable();
  const DataTable<DRScene>* sceneTable = tables ? tables->GetDataTable<DRScene>() : nullptr;
  const DRScene* row = sceneTable ? sceneTable->GetDataRow(sceneId) : nullptr;
  if (!row) {
    eng::Log::Warning("Can not load scene '" + std::to_string(sceneId) + "' from data table.");
    return;
  }
  if (!UnloadAllScenes(row->AssetName())) return;
  // Set only once the unloading could start, so a missing scene component leaves the old index in
  // place.
  Client::SceneIndex = SceneIndexOf(row->AssetName(), Client::SceneIndex);
  LoadScene(row->AssetName());
}

void ProcedureChangeScene::GoOn(ProcedureFsm& fsm) { fsm.ChangeState<ProcedureGameMain>(); }

}  // namespace GF
