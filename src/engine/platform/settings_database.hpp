// The SQLite file behind SettingsStore: opening (and moving a bad file aside), loading all
// rows and writing one batch of changes as a single transaction.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SettingsDatabase {
 public:
  using Value = std::variant<int, float, std::string>;
  struct Row {
    std::string key;
    Value value;
  };
  // One change of a batch: a value to write, or none to delete the key.
  struct Change {
    const std::string* key;
    const Value* value;
  };

  // Opens the file, creating it and its folder when absent. A file that is not a database,
  // is corrupt or holds foreign tables is moved aside first. Null (with an error line) when
  // the file cannot be used at all; the file is then left as it is.
  static std::unique_ptr<SettingsDatabase> Open(const std::filesystem::path& file);
  ~SettingsDatabase();
  SettingsDatabase(const SettingsDatabase&) = delete;
  SettingsDatabase& operator=(const SettingsDatabase&) = delete;

  // Every row of the table; rows of a kind the store does not know are skipped with a log line.
  std::vector<Row> LoadAll();
  // Clears the table first when asked, then applies the changes; all or nothing.
  bool Write(bool clearFirst, const std::vector<Change>& changes);

 private:
  SettingsDatabase(sqlite3* db, std::filesystem::path file);
  bool Prepare();

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace eng
