// Owns the loaded data tables, parses table text by the game's format, and loads table files
// from a content folder: synchronously (tests, tools) or as a request whose success or failure
// is reported on a later frame of the current world, carrying the caller's user data.
#pragma once
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "data/tables/data_row_registry.hpp"
#include "data/tables/data_table.hpp"

namespace GF {

struct TableLoadResult {
  bool ok = false;
  std::string tableName;  // row class full name, "GF.DRBuilding"
  std::string file;       // the file read, when one was
  std::string error;      // names the file, the line (number and text), the column and the cell
};

struct LoadDataTableSuccessEventArgs {
  std::string dataTableName;
  std::string dataTableAssetName;
  std::any userData;
};

struct LoadDataTableFailureEventArgs {
  std::string dataTableName;
  std::string dataTableAssetName;
  std::string errorMessage;
  std::any userData;
};

class DataTableManager {
 public:
  // An empty root means the package folder, eng::Paths::ContentDir(), looked up at each load.
  explicit DataTableManager(std::filesystem::path contentRoot = {});
  ~DataTableManager();
  DataTableManager(const DataTableManager&) = delete;
  DataTableManager& operator=(const DataTableManager&) = delete;

  // The game's tables, kept for the process.
  static DataTableManager& Instance();

  void SetContentRoot(std::filesystem::path root) { contentRoot_ = std::move(root); }
  std::filesystem::path ContentRoot() const;

  // The table of that row class and name, created empty when new; null for an unknown class.
  DataTableBase* CreateDataTable(std::string_view rowClassName, std::string_view name = "");
  template <class T>
  const DataTable<T>* GetDataTable(std::string_view name = "") const {
    auto it = tables_.find(Key{typeid(T), std::string(name)});
    return it == tables_.end() ? nullptr : static_cast<const DataTable<T>*>(it->second.get());
  }
  template <class T>
  bool HasDataTable(std::string_view name = "") const {
    return GetDataTable<T>(name) != nullptr;
  }
  size_t TableCount() const { return tables_.size(); }
  void DestroyAllDataTables() { tables_.clear(); }

  // Parses the text into the table now. On failure the warning is logged and the table keeps
  // the rows it had; source names the file in the error.
  TableLoadResult ParseDataTable(DataTableBase& table, std::string_view text, const std::any& userData,
                                 std::string_view source);

  // Reads assetName ("DataTables/Building.txt"; a leading "Assets/GameMain/" is dropped) below
  // the content root and parses it at the start of the next frame, then tells the listeners.
  void ReadData(DataTableBase& table, const std::string& assetName, int priority, std::any userData);

  // Synchronous load of "DataTables/<name>.txt" with the name rule of LoadDataTable.
  TableLoadResult LoadFromFile(std::string_view dataTableName);
  // The ten game tables in load order.
  std::vector<TableLoadResult> LoadAllFromFiles();

  using SuccessListener = std::function<void(const LoadDataTableSuccessEventArgs&)>;
  using FailureListener = std::function<void(const LoadDataTableFailureEventArgs&)>;
  int AddLoadSuccessListener(SuccessListener listener);
  int AddLoadFailureListener(FailureListener listener);
  void RemoveListener(int listenerId);

  // The file an asset name stands for, or empty when the name would leave the content folder.
  std::filesystem::path ResolveAssetPath(std::string_view assetName) const;

 private:
  using Key = std::pair<std::type_index, std::string>;
  TableLoadResult LoadNow(DataTableBase& table, const std::string& assetName, const std::any& userData);
  void Report(const DataTableBase& table, const std::string& assetName, const TableLoadResult& result,
              const std::any& userData);

  std::filesystem::path contentRoot_;
  std::map<Key, std::unique_ptr<DataTableBase>> tables_;
  int nextListenerId_ = 0;
  std::vector<std::pair<int, SuccessListener>> successListeners_;
  std::vector<std::pair<int, FailureListener>> failureListeners_;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);  // pending loads skip a dead manager
};

}  // namespace GF
