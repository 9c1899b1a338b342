/*
 * Holds the game's design data for the whole process and lays the player's saved progress over it.
 * Init builds the task lists from the loaded data tables, takes the other rows and the tuning from
 * the content files, and then merges in stored completion flags and the staff names in use. The
 * lookups afterwards search these lists, many returning pointers into them that stay good only
 * until the lists change. Task progress and staff names are written back to the stored settings,
 * while Reset empties the memory copy alone, so that Init can run again.
 */
#include "data/records/data_manager.hpp"

#include <algorithm>

#include "data/store/player_data.hpp"
#include "data/store/serialization.hpp"
#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/data_rows.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/util/design_data_report.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/random.hpp"

namespace GF {
namespace {

// Turns one map's table into its task list. A table that isn't loaded gives an empty list and a
// logged error, so the other maps can still be built.
template <class Row>
std::vector<TaskData> BuildTasks(const DataTableManager& tables, std::string_view tableName) {
  std::vector<TaskData> tasks;
  const DataTable<Row>* table = tables.GetDataTable<Row>();
  if (!table) {
    eng::Log::Error("DataManager: data table '" + std::string(tableName) + "' is not loaded; its map has no tasks");
    return tasks;
  }
  // Task ids run from 1 to the row count; a gap would lose the tasks after it, so say so.
  for (int id = 1; id <= table->Count(); ++id) {
    // With rows 1, 2 and 4 the count is 3, so the loop reports id 3 as missing and ends before it
    // reaches 4.
    if (const Row* row = table->GetDataRow(id))
      tasks.emplace_back(*row);
    else
      eng::Log::Error("DataManager: data table '" + std::string(tableName) + "' has no task " + std::to_string(id));
  }
  return tasks;
}

// Copies only the completion flag, matched by Index, so everything else about a task follows the
// current tables. Saved entries with no matching task are ignored, and tasks with no saved entry
// keep the flag they were built with.
void MergeProgress(std::vector<TaskData>& tasks, const std::string& key) {
  auto saved = StoredJson::Read<Serialization<TaskData>>(key);
  if (!saved) return;
  for (const TaskData& s : saved->Data)
    for (TaskData& t : tasks)
      if (t.Index == s.Index) t.IsComplete = s.IsComplete;
}

// Returns the first match in list order, so of duplicate ids the earliest row wins; null when
// nothing matches. The pointer refers to the list's own element.
template <class T, class Pred>
const T* FirstWhere(const std::vector<T>& list, Pred pred) {
  auto it = std::find_if(list.begin(), list.end(), pred);
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

DataManager& DataManager::Instance() {
  static DataManager instance;
  return instance;
}

namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation.
// The lambda fetches the instance only when it runs, so registering doesn't create the manager.
const bool kProcessReset = eng::AddProcessReset("DataManager", [] { DataManager::Instance().Reset(); });
}  // namespace

void DataManager::Reset() {
  map1taskDatas.clear();
  map2taskDatas.clear();
  map3taskDatas.clear();
  toastDatas.clear();
  dailyDatas.clear();
  normalEventDatas.clear();
  pickEventDatas.clear();
  adsParameters.clear();
  localNotificationDatas.clear();
  config = Config{};
  dicName = DicName{};
  dicNames_.clear();
  // Without this the next Init would return early and leave all the lists empty.
  initialized_ = false;
}

void DataManager::Init() { Init(DataTableManager::Instance()); }

// The tables must be loaded before this runs, as the task lists are built from them only here. An
// empty root means the normal content folder.
void DataManager::Init(const DataTableManager& tables, const std::filesystem::path& root) {
  // Marked first: a second call, even after a failed step, must not append the tasks again.
  if (initialized_) {
    eng::Log::Warning("DataManager.Init was called again; the game data is already loaded");
    return;
  }
  initialized_ = true;

  map1taskDatas = BuildTasks<DRMap1Task>(tables, "Map1Task");
  map2taskDatas = BuildTasks<DRMap2Task>(tables, "Map2Task");
  map3taskDatas = BuildTasks<DRMap3Task>(tables, "Map3Task");

  GameDataFiles files = GameDataFiles::Load(root.empty() ? eng::Paths::ContentDir() : root);
  toastDatas = std::move(files.toastDatas);
  dailyDatas = std::move(files.dailyDatas);
  normalEventDatas = std::move(files.normalEventDatas);
  pickEventDatas = std::move(files.pickEventDatas);
  adsParameters = std::move(files.adsParameters);
  localNotificationDatas = std::move(files.localNotificationDatas);
  dicName = std::move(files.dicName);
  config = std::move(files.config);
  // Errors in the content files are reported without stopping the load; whatever the loader
  // returned is already in place.
  for (const std::string& error : files.errors) DesignDataReport::Add(error);

  if (auto names = StoredJson::Read<Serialization<std::string>>(StoredKeys::DicName)) dicNames_ = std::move(names->Data);

  // Merging has to come before the save: saving the freshly built lists first would overwrite the
  // player's stored flags with those from the tables.
  MergeProgress(map1taskDatas, PlayerData::Map1TaskData);
  MergeProgress(map2taskDatas, PlayerData::Map2TaskData);
  MergeProgress(map3taskDatas, PlayerData::Map3TaskData);
  SaveTaskData();
}

// Writes all three maps, whichever is current. The task getters hand out live entries, so a caller
// that changes one must call this for the change to be stored.
void DataManager::SaveTaskData() {
  StoredJson::Write(PlayerData::Map1TaskData, Serialization<TaskData>(map1taskDatas));
  StoredJson::Write(PlayerData::Map2TaskData, Serialization<TaskData>(map2taskDatas));
  StoredJson::Write(PlayerData::Map3TaskData, Serialization<TaskData>(map3taskDatas));
}

std::vector<TaskData>& DataManager::GetAllTask() { return GetAllTask(PlayerData::CurrentMapIndex()); }

std::vector<TaskData>& DataManager::GetAllTask(int mapIndex) {
  // Index 0 is map 1 and 1 is map 2; every other value, not just 2, gives the list of map 3.
  return mapIndex == 0 ? map1taskDatas : mapIndex == 1 ? map2taskDatas : map3taskDatas;
}

// Takes a position in the current map's list, counted from 0, not a task's Index field: in a table
// without gaps, position 0 holds the row with id 1. Out of range gives null.
TaskData* DataManager::GetTaskData(int index) {
  auto& tasks = GetAllTask();
  return index >= 0 && index < static_cast<int>(tasks.size()) ? &tasks[index] : nullptr;
}

std::string DataManager::GetToastMsg(int state) const {
  const ToastData* row = FirstWhere(toastDatas, [&](const ToastData& t) { return t.Id == state; });
  return row ? row->GetMsg() : std::string();
}

// Hands out a staff name and records it as used. It keeps one family name and redraws the given
// name a limited number of times, then searches all combinations in order, and repeats a name only
// if none is free.
std::string DataManager::GetNpcName(int sex) {
  const std::string family = dicName.GetFirstName();
  std::string name = family + dicName.GetLastName(sex);
  // Counting starts at 1 because the line above already made the first draw, so kMaxNameDraws
  // limits the total.
  for (int draw = 1; CheckHasNpcName(name) && draw < kMaxNameDraws; ++draw) name = family + dicName.GetLastName(sex);

  if (CheckHasNpcName(name)) {
    // Random draws keep hitting names in use: take the first free one in list order, with this
    // family name first, so the search ends even when the lists are nearly used up.
    const auto& given = sex == 1 ? dicName.MaleName : dicName.FamaleName;
    std::vector<std::string> families{family};
    for (const std::string& f : dicName.FirstName)
      if (f != family) families.push_back(f);
    bool found = false;
    for (size_t f = 0; f < families.size() && !found; ++f)
      for (size_t g = 0; g < given.size() && !found; ++g)
        if (!CheckHasNpcName(families[f] + given[g])) {
          name = families[f] + given[g];
          found = true;
        }
    if (!found)
      eng::Log::Warning("DataManager: every staff name is in use; '" + name + "' is handed out twice");
  }

  // A name handed out twice is also listed twice. RemoveNpcName erases one entry at a time, so the
  // name stays reserved for the second holder.
  dicNames_.push_back(name);
  SaveNpcNames();
  return name;
}

bool DataManager::CheckHasNpcName(const std::string& npcName) const {
  return std::find(dicNames_.begin(), dicNames_.end(), npcName) != dicNames_.end();
}

void DataManager::RemoveNpcName(const std::string& npcName) {
  auto it = std::find(dicNames_.begin(), dicNames_.end(), npcName);
  if (it == dicNames_.end()) {
    MyDebug::Log("not found staff name by" + npcName);
    return;
  }
  dicNames_.erase(it);
  SaveNpcNames();
}

void DataManager::SaveNpcNames() const { StoredJson::Write(StoredKeys::DicName, Serialization<std::string>(dicNames_)); }

// Days count from 0, so the first day's reward is day 0; a day outside the list gives null.
const DailyData* DataManager::GetDailyData(int day) const {
  return day >= 0 && day < static_cast<int>(dailyDatas.size()) ? &dailyDatas[day] : nullptr;
}

const PickEventData* DataManager::GetPickEventData() const {
  // Must precede the draw, since an empty list has no index to pick.
  if (pickEventDatas.empty()) return nullptr;
  return &pickEventDatas[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(pickEventDatas.size())))];
}

const NormalEventData* DataManager::GetNormalEventData(std::string_view id) const {
  return FirstWhere(normalEventDatas, [&](const NormalEventData& e) { return e.EventId == id; });
}

const AdsParameter* DataManager::GetAdsParameter(int id) const {
  return FirstWhere(adsParameters, [&](const AdsParameter& a) { return a.Id == id; });
}

// Returns a copy, so changing it leaves the tuning alone. A map index outside 0 to 2 gives an
// empty list here, whereas GetAllTask falls back to map 3.
std::vector<float> DataManager::GetMapExp() const {
  switch (PlayerData::CurrentMapIndex()) {
    case 0: return config.Map1Exp;
    case 1: return config.Map2Exp;
    case 2: return config.Map3Exp;
    default: return {};
  }
}

}  // namespace GF
