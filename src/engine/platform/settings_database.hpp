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

  // Opens the file, creating it and its folder when absent. SQLite recovers what a crashed
  // writer left (a hot journal) first; a file that is still not a database, is corrupt or holds
  // foreign tables is then moved aside. A store that can be read but not written opens for
  // reading only (with an error line). Null (with an error line) when the file cannot be used at
  // all; the file is then left as it is.
  static std::unique_ptr<SettingsDatabase> Open(const std::filesystem::path& file);
  ~SettingsDatabase();
  SettingsDatabase(const SettingsDatabase&) = delete;
  SettingsDatabase& operator=(const SettingsDatabase&) = delete;

  // Every row of the table; rows of a kind the store does not know are skipped with a log line.
  std::vector<Row> LoadAll();
  // Clears the table first when asked, then applies the changes; all or nothing. On failure
  // LastError() says why; nothing is logged here.
  bool Write(bool clearFirst, const std::vector<Change>& changes);
  const std::string& LastError() const { return lastError_; }
  bool Writable() const { return writable_; }

 private:
  SettingsDatabase(sqlite3* db, std::filesystem::path file, bool writable);
  // A store to read and never write, said once.
  static std::unique_ptr<SettingsDatabase> ReadOnly(sqlite3* db, const std::filesystem::path& file,
                                                    const std::string& reason);
  bool Prepare();

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  bool writable_ = true;
  std::string lastError_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace eng
