/*
 * Owns the data tables and fills them from text files. LoadFromFile works at once and returns its
 * result, while ReadData posts a job to the world's load queue and tells the listeners how it
 * went. Both meet in LoadNow, which resolves the path, reads the file and passes the text to
 * ParseDataTable. New rows are gathered apart and handed to the table only when every line has
 * passed, so a failed load leaves the table as it was.
 */
#include "data/tables/data_table_manager.hpp"

#include <optional>
#include <unordered_map>

#include "data/tables/data_error.hpp"
#include "data/tables/data_table_extension.hpp"
#include "data/tables/data_table_load_queue.hpp"
#include "data/util/utf8.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/platform/content_files.hpp"
#include "engine/platform/paths.hpp"

namespace GF {

namespace {
// The reset reaches only the tables of Instance(); a manager constructed separately keeps its own.
const bool kProcessReset = eng::AddProcessReset("DataTableManager", [] { DataTableManager::Instance().DestroyAllDataTables(); });
}  // namespace
namespace {

constexpr std::string_view kPackagePrefix = "Assets/GameMain/";
constexpr size_t kMaxQuotedLine = 160;

// The line as it appears in an error: tabs shown, bytes that are not UTF-8 escaped, long lines cut.
std::string ShownLine(std::string_view line) {
  std::string shown;
  // The cut at 160 bytes comes before the escaping, so a character split by it shows up as escaped
  // bytes, and the shown text can grow past 160.
  for (char c : EscapeInvalidUtf8(line.substr(0, kMaxQuotedLine))) {
    if (c == '\t')
      shown += "\\t";
    else
      shown += c;
  }
  if (line.size() > kMaxQuotedLine) shown += "...";
  return shown;
}

std::string Where(std::string_view source, int lineNumber, std::string_view line) {
  return std::string(source) + ", line " + std::to_string(lineNumber) + " \"" + ShownLine(line) + "\"";
}

std::string TableFailure(const std::string& inner) {
  return "Can not parse data table string with exception '" + inner + "'.";
}

// Calls fn(lineNumber, line) for each non-empty line; CR, LF and CR LF all end a line.
template <class F>
void ForEachLine(std::string_view text, F&& fn) {
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    if (end > start) fn(number, text.substr(start, end - start));
    start = end;
    // Testing CR first and LF second takes CR LF as one line end, while two LFs in a row remain
    // two.
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
}

}  // namespace

DataTableManager::DataTableManager(std::filesystem::path contentRoot) : contentRoot_(std::move(contentRoot)) {
  // Done here so that the registry is filled before any CreateDataTable call can look up a class.
  RegisterGameDataRows();
}

DataTableManager::~DataTableManager() = default;

DataTableManager& DataTableManager::Instance() {
  static DataTableManager instance;
  return instance;
}

std::filesystem::path DataTableManager::ContentRoot() const {
  return contentRoot_.empty() ? eng::Paths::ContentDir() : contentRoot_;
}

DataTableBase* DataTableManager::CreateDataTable(std::string_view rowClassName, std::string_view name) {
  const DataRowRegistry::Entry* entry = DataRowRegistry::Find(rowClassName);
  if (!entry) return nullptr;
  // The key uses the row type and not the class name, so one type can have several tables as long
  // as their own names differ.
  Key key{entry->rowType, std::string(name)};
  auto it = tables_.find(key);
  // An existing table comes back with its rows untouched, and pointers to it stay valid.
  if (it != tables_.end()) return it->second.get();
  auto table = entry->makeTable(std::string(rowClassName), std::string(name));
  // Taken before the move; the table itself stays at the same address when its ownership passes to
  // the map.
  DataTableBase* raw = table.get();
  tables_.emplace(std::move(key), std::move(table));
  return raw;
}

TableLoadResult DataTableManager::ParseDataTable(DataTableBase& table, std::string_view text,
                                                 const std::any& userData, std::string_view source) {
  TableLoadResult result;
  result.tableName = table.FullName();
  result.file = std::string(source);
  std::vector<std::unique_ptr<DataRowBase>> rows;
  std::unordered_map<int, int> lineOfId;
  std::string failure;
  // Left in place, the mark would hide a '#' that opens the first line, and that comment would be
  // parsed as a row.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors' UTF-8 mark

  ForEachLine(text, [&](int number, std::string_view line) {
    // ForEachLine cannot be stopped, so after the first failure the remaining lines are passed
    // over and the first error is the one reported. front() is valid because empty lines never get
    // here.
    if (!failure.empty() || line.front() == '#') return;
    std::unique_ptr<DataRowBase> row = table.NewRow();
    try {
      if (!row->ParseDataRow(std::string(line), userData)) {
        failure = "Can not parse data row string '" + EscapeInvalidUtf8(line) + "'. (" + Where(source, number, line) + ")";
        return;
      }
    } catch (const std::exception& e) {
      // Catches every standard exception and not just DataError, so any of them ends as a failed
      // result with the line named.
      failure = TableFailure("Can not parse data row string for data table '" + table.FullName() +
                             "' with exception '" + Where(source, number, line) + ": " + e.what() + "'.");
      return;
    }
    // The id is known only after parsing. Its line number is kept so that a duplicate can name
    // both places, and refusing it here upholds the unique ids that ReplaceRows relies on.
    auto [it, inserted] = lineOfId.emplace(row->Id(), number);
    if (!inserted) {
      failure = TableFailure("Already exist '" + std::to_string(row->Id()) + "' in data table '" + table.FullName() +
                             "'. (" + Where(source, number, line) + "; first at line " + std::to_string(it->second) +
                             ")");
      return;
    }
    rows.push_back(std::move(row));
  });

  if (!failure.empty()) {
    eng::Log::Warning(failure);
    result.error = failure;
    return result;
  }
  // Destroys the previous rows, so row pointers taken before a reload must not be used after it. A
  // text with no data lines also succeeds and leaves the table empty.
  table.ReplaceRows(std::move(rows));
  result.ok = true;
  return result;
}

std::filesystem::path DataTableManager::ResolveAssetPath(std::string_view assetName) const {
  // "Assets/GameMain/DataTables/Building.txt" and "DataTables/Building.txt" lead to the same file.
  // The prefix goes first because the check below must see exactly what is joined to the content
  // root.
  if (assetName.starts_with(kPackagePrefix)) assetName.remove_prefix(kPackagePrefix.size());
  if (!eng::Paths::IsSafeRelativePath(assetName)) return {};
  return ContentRoot() / std::filesystem::path(std::string(assetName));
}

TableLoadResult DataTableManager::LoadNow(DataTableBase& table, const std::string& assetName,
                                          const std::any& userData) {
  std::filesystem::path file = ResolveAssetPath(assetName);
  // An empty path is how ResolveAssetPath refuses a name; the file system is not touched in that
  // case.
  if (file.empty()) {
    TableLoadResult refused;
    refused.tableName = table.FullName();
    refused.error = "Data table asset name '" + assetName + "' does not name a file of the content folder.";
    eng::Log::Warning(refused.error);
    return refused;
  }
  eng::ReadResult read = eng::ReadTextFile(file);
  if (!read.ok) {
    TableLoadResult failed;
    failed.tableName = table.FullName();
    failed.file = file.string();
    failed.error = "Can not read data table file: " + (read.error.empty() ? file.string() : read.error);
    eng::Log::Warning(failed.error);
    return failed;
  }
  return ParseDataTable(table, read.text, userData, file.string());
}

void DataTableManager::Report(const DataTableBase& table, const std::string& assetName, const TableLoadResult& result,
                              const std::any& userData) {
  if (result.ok) {
    LoadDataTableSuccessEventArgs e{table.FullName(), assetName, userData};
    // Because of the copy, a listener added by a handler first hears the next report, and one
    // removed by a handler may still be called in this round.
    auto listeners = successListeners_;  // a handler may add or remove listeners
    for (auto& [id, fn] : listeners) fn(e);
  } else {
    LoadDataTableFailureEventArgs e{table.FullName(), assetName, result.error, userData};
    auto listeners = failureListeners_;
    for (auto& [id, fn] : listeners) fn(e);
  }
}

void DataTableManager::ReadData(DataTableBase& table, const std::string& assetName, int /*priority*/,
                                std::any userData) {
  // Loads run in the order asked; the priority of the request changes nothing here. The table
  // is found again by its key when the load runs: it may have been destroyed meanwhile.
  std::optional<Key> key;
  // Searching by address yields the key and also proves that the table belongs to this manager.
  for (const auto& [k, t] : tables_)
    if (t.get() == &table) key = k;
  if (!key) {
    eng::Log::Error("Data table '" + table.FullName() + "' does not belong to this manager; nothing is loaded.");
    return;
  }
  auto job = [this, alive = std::weak_ptr<char>(alive_), key = *key, assetName, userData = std::move(userData)] {
    // The queue belongs to the world and can outlive this manager, so this test must come before
    // anything that uses the captured this.
    if (alive.expired()) return;
    // If the table was destroyed and created again under the same key, the new one receives the
    // rows.
    auto it = tables_.find(key);
    if (it == tables_.end()) return;  // destroyed before its frame came
    DataTableBase& target = *it->second;
    TableLoadResult result = LoadNow(target, assetName, userData);
    Report(target, assetName, result, userData);
  };
  if (!eng::World::HasCurrent()) {
    eng::Log::Error("Data table '" + table.FullName() + "' was asked for with no world running; loading it now.");
    // On this path the listeners run before ReadData returns, so they must have been added
    // beforehand.
    job();
    return;
  }
  eng::World& world = eng::World::Current();
  // The queue runs a job once the frame count exceeds the one stored here: a load asked for in
  // frame 10 runs at the start of frame 11 at the earliest.
  world.Service<DataTableLoadQueue>().Post(world.clock().frameCount, std::move(job));
}

TableLoadResult DataTableManager::LoadFromFile(std::string_view dataTableName) {
  std::string rowClassName, tableName;
  TableLoadResult result;
  // ResolveTableName has already logged the warning, so only the result is filled in here.
  if (!DataTableExtension::ResolveTableName(dataTableName, rowClassName, tableName)) {
    result.error = "Data table name is invalid.";
    return result;
  }
  DataTableBase* table = CreateDataTable(rowClassName, tableName);
  if (!table) {
    result.error = "Can not get data row type with class name '" + rowClassName + "'.";
    eng::Log::Warning(result.error);
    return result;
  }
  // The file name comes from the full table name, so "Building_Old" reads
  // "DataTables/Building_Old.txt". Listeners are not called on this route; the returned result is
  // the only report.
  return LoadNow(*table, DataTableExtension::AssetName(dataTableName), {});
}

std::vector<TableLoadResult> DataTableManager::LoadAllFromFiles() {
  std::vector<TableLoadResult> results;
  // Goes on after a failure, so there is one result per table, in the order of DataTableNames.
  for (std::string_view name : DataTableExtension::DataTableNames) results.push_back(LoadFromFile(name));
  return results;
}

int DataTableManager::AddLoadSuccessListener(SuccessListener listener) {
  // Both lists draw from one counter, so an id is never shared between a success and a failure
  // listener and RemoveListener can search both lists with it.
  successListeners_.emplace_back(++nextListenerId_, std::move(listener));
  return nextListenerId_;
}

int DataTableManager::AddLoadFailureListener(FailureListener listener) {
  failureListeners_.emplace_back(++nextListenerId_, std::move(listener));
  return nextListenerId_;
}

void DataTableManager::RemoveListener(int listenerId) {
  std::erase_if(successListeners_, [&](const auto& l) { return l.first == listenerId; });
  std::erase_if(failureListeners_, [&](const auto& l) { return l.first == listenerId; });
}

}  // namespace GF
