// Reads the localisation file (unless already read), loads the configuration "DefaultConfig"
// and the ten data tables; once every one has loaded it builds the game data, picks the map
// played last and goes on to load its scene. A file that
// fails to load keeps it waiting (the game stays on the loading window); the failure is logged
// and kept in Failures().
#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/startup/game_entry_event.hpp"
#include "framework/startup/procedure_fsm.hpp"

namespace GF {

class ProcedurePreload final : public ProcedureBase {
 public:
  static constexpr std::array<std::string_view, 10> DataTableNames = {
      "Scene", "Building", "Equipment", "Staff", "MapUnlock", "StaffBuff", "Map1Task", "Map2Task", "Map3Task", "ExamResult"};
  static constexpr const char* kConfigName = "DefaultConfig";

  const char* Name() const override { return "ProcedurePreload"; }

  // Asset name -> loaded.
  std::map<std::string, bool> m_LoadedFlag;

  struct Failure {
    std::string name, assetName, errorMessage;
  };
  const std::vector<Failure>& Failures() const { return failures_; }

  // The "Scene" row of a map index: 4 for 1, 5 for 2, 2 otherwise.
  static int SceneRowOfMapIndex(int sceneIndex);

 protected:
  void OnEnter(ProcedureFsm& fsm) override;
  void OnUpdate(ProcedureFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(ProcedureFsm& fsm, bool isShutdown) override;

 private:
  void PreloadResources();
  void LoadConfig(const std::string& configName);
  void LoadDataTable(const std::string& dataTableName);
  void Subscribe();
  void Unsubscribe();

  std::vector<EventComponent::Token> tokens_;
  std::vector<Failure> failures_;
};

}  // namespace GF
