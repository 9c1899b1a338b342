/*
 * Tracks each load as a flag under its asset name: false when requested, true when its success
 * event arrives. The update polls these flags and goes on once none is false. Each request carries
 * this procedure as user data, by which the handlers pick out their own results, and the
 * subscriptions last from entering to leaving. The map index read from the stored settings then
 * becomes a scene row, handed on in "NextSceneId".
 */
#include "framework/startup/procedure_preload.hpp"

#include <algorithm>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_extension.hpp"
#include "data/text/localization.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/media/asset_utility.hpp"
#include "framework/startup/client.hpp"
#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_config.hpp"
#include "framework/startup/game_entry_data_table.hpp"
#include "framework/startup/procedure_change_scene.hpp"
#include "framework/startup/procedure_user_data.hpp"

namespace GF {

int ProcedurePreload::SceneRowOfMapIndex(int sceneIndex) {
  // Index 0 and values outside the known maps, such as 7 or -1, all end at row 2.
  if (sceneIndex == 1) return 4;
  if (sceneIndex == 2) return 5;
  return 2;
}

void ProcedurePreload::OnEnter(ProcedureFsm&) {
  // Subscribed before the first request, so a result reported during the request itself is not
  // missed.
  Subscribe();
  m_LoadedFlag.clear();
  failures_.clear();
  // Read now, not at the first lookup, so a broken localisation file is reported with the rest
  // of the start-up (the loading window may have read it already: it is read once).
  if (!Localization::Loaded()) Localization::Init();
  PreloadResources();
}

void ProcedurePreload::OnLeave(ProcedureFsm&, bool) { Unsubscribe(); }

void ProcedurePreload::PreloadResources() {
  // All eleven flags, one for the configuration and ten for the tables, exist before the first
  // update, so a half-filled map is never taken for a finished preload.
  LoadConfig(kConfigName);
  for (std::string_view name : DataTableNames) LoadDataTable(std::string(name));
}

void ProcedurePreload::LoadConfig(const std::string& configName) {
  std::string asset = AssetUtility::GetConfigAsset(configName, false);
  // Entered before the request, so a success reported inside the call is not overwritten with
  // false. Without the component it stays false and the preload waits.
  m_LoadedFlag[asset] = false;
  if (ConfigComponent* config = GameEntry::Config())
    config->LoadConfig(configName, asset, ProcedureUserData(this));
  else
    eng::Log::Error("No config component: '" + asset + "' cannot be loaded.");
}

void ProcedurePreload::LoadDataTable(const std::string& dataTableName) {
  std::string asset = AssetUtility::GetDataTableAsset(dataTableName, false);
  m_LoadedFlag[asset] = false;
  if (DataTableComponent* tables = GameEntry::DataTable())
    DataTableExtension::LoadDataTable(tables->Manager(), dataTableName, asset, ProcedureUserData(this));
  else
    eng::Log::Error("No data-table component: '" + asset + "' cannot be loaded.");
}

void ProcedurePreload::Subscribe() {
  // Drops earlier tokens, so entering again does not leave two handlers for one event.
  Unsubscribe();
  EventComponent* events = GameEntry::Event();
  if (!events) {
    eng::Log::Error("No event component: the preload cannot follow its loads.");
    return;
  }
  tokens_.push_back(events->Subscribe<LoadConfigSuccessEventArgs>([this](const LoadConfigSuccessEventArgs& e) {
    if (!IsProcedureUserData(e.userData, this)) return;
    // The event's asset name must equal the one used for the request; a different spelling would
    // add a second entry and leave the first false.
    m_LoadedFlag[e.configAssetName] = true;
    eng::Log::Info("Load config '" + e.configAssetName + "' OK.");
  }));
  tokens_.push_back(events->Subscribe<LoadConfigFailureEventArgs>([this](const LoadConfigFailureEventArgs& e) {
    if (!IsProcedureUserData(e.userData, this)) return;
    // The flag is left false here, which is what keeps the update from going on.
    failures_.push_back({e.configName, e.configAssetName, e.errorMessage});
    eng::Log::Error("Can not load config '" + e.configName + "' from '" + e.configAssetName +
                    "' with error message '" + e.errorMessage + "'.");
  }));
  tokens_.push_back(events->Subscribe<LoadDataTableSuccessEventArgs>([this](const LoadDataTableSuccessEventArgs& e) {
    if (!IsProcedureUserData(e.userData, this)) return;
    m_LoadedFlag[e.dataTableAssetName] = true;
    eng::Log::Info("Load data table '" + e.dataTableAssetName + "' OK.");
  }));
  tokens_.push_back(events->Subscribe<LoadDataTableFailureEventArgs>([this](const LoadDataTableFailureEventArgs& e) {
    if (!IsProcedureUserData(e.userData, this)) return;
    failures_.push_back({e.dataTableName, e.dataTableAssetName, e.errorMessage});
    eng::Log::Error("Can not load data table '" + e.dataTableName + "' from '" + e.dataTableAssetName +
                    "' with error message '" + e.errorMessage + "'.");
  }));
}

void ProcedurePreload::Unsubscribe() {
  if (EventComponent* events = GameEntry::Event())
    for (auto token : tokens_) events->Unsubscribe(token);
  tokens_.clear();
}

void ProcedurePreload::OnUpdate(ProcedureFsm& fsm, float, float) {
  // With ten of eleven flags true this still returns.
  if (std::any_of(m_LoadedFlag.begin(), m_LoadedFlag.end(), [](const auto& f) { return !f.second; })) return;
  if (DataTableComponent* tables = GameEntry::DataTable())
    DataManager::Instance().Init(tables->Manager());
  else
    DataManager::Instance().Init();
  Client::SceneIndex = eng::StoredSettings::GetInt(StoredKeys::SceneId, 0);
  Client::SceneIndexChosen = true;
  // A stored 1 gives row 4. The value must be set before the change, because ChangeState enters
  // the next procedure at once and that reads it on entering.
  fsm.SetInt("NextSceneId", SceneRowOfMapIndex(Client::SceneIndex));
  fsm.ChangeState<ProcedureChangeScene>();
}

}  // namespace GF
