// The game's design data that is not in the tables (the game-data JSON files) and the task
// lists of the three maps, built from the task tables and merged with the stored progress.
// Filled once by Init at start-up; every later look-up goes through it.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/game_data_files.hpp"
#include "data/records/task_data.hpp"
#include "data/util/package_files.hpp"
#include "engine/platform/paths.hpp"

namespace GF {

class DataTableManager;

class DataManager {
 public:
  // Draws of given names for one family name before the remaining free names are searched.
  static constexpr int kMaxNameDraws = 64;

  DataManager() = default;
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  static DataManager& Instance();

  // Builds the task lists from the tables of DataTableManager::Instance(), reads the files of
  // the package folder and merges the stored progress. Runs once; later calls only warn.
  void Init();
  // The same with a given table set and package folder (empty: eng::Paths::ContentDir()).
  void Init(const DataTableManager& tables, const std::filesystem::path& root = {});
  bool IsInitialized() const { return initialized_; }
  // Back to the state before Init (a new start in the same process: tests, tools).
  void Reset();

  // A record of the package folder (the file read of GFUtil).
  template <class T>
  static std::optional<T> Read(std::string_view file) {
    return ReadPackageJson<T>(eng::Paths::ContentDir(), file);
  }

  // Stores the three task lists under "Map1TaskData", "Map2TaskData", "Map3TaskData".
  void SaveTaskData();
  // The list of the map being played (map index 0, 1, other), changed in place by callers.
  std::vector<TaskData>& GetAllTask();
  std::vector<TaskData>& GetAllTask(int mapIndex);
  // Element index of the current list, or null outside it.
  TaskData* GetTaskData(int index);

  // The text of the first bubble row with that key, or empty.
  std::string GetToastMsg(int state) const;
  // A staff name not in use (family name + given name), recorded at once under "DicName".
  std::string GetNpcName(int sex);
  bool CheckHasNpcName(const std::string& npcName) const;
  void RemoveNpcName(const std::string& npcName);
  const std::vector<std::string>& UsedNpcNames() const { return dicNames_; }

  const DailyData* GetDailyData(int day) const;
  // A pick-up row chosen uniformly, or null when there is none.
  const PickEventData* GetPickEventData() const;
  const NormalEventData* GetNormalEventData(std::string_view id) const;
  const AdsParameter* GetAdsParameter(int id) const;
  // The star thresholds of the map being played; empty for an unknown map index.
  std::vector<float> GetMapExp() const;

  std::vector<TaskData> map1taskDatas;
  std::vector<TaskData> map2taskDatas;
  std::vector<TaskData> map3taskDatas;
  std::vector<ToastData> toastDatas;
  std::vector<DailyData> dailyDatas;
  std::vector<NormalEventData> normalEventDatas;
  std::vector<PickEventData> pickEventDatas;
  std::vector<AdsParameter> adsParameters;
  std::vector<LocalNotificationData> localNotificationDatas;
  Config config;
  DicName dicName;

 private:
  void SaveNpcNames() const;
  bool initialized_ = false;
  std::vector<std::string> dicNames_;  // staff names in use
};

}  // namespace GF
