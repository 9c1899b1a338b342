// The game's key-value store of ints, floats and strings, kept in one SQLite table.
// Writes land in memory at once; Commit() writes every change since the last one in a single
// transaction, so a crash loses at most the uncommitted changes and never half of them.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace eng {

class SettingsDatabase;

class SettingsStore {
 public:
  // Opens or creates the store file. A file that is not a database, fails its integrity check
  // or holds a foreign table is moved aside (renamed with a timestamp) and the store starts empty.
  // A store that can be read but not written keeps what it read and saves nothing. When the file
  // cannot be opened or moved at all, the store runs in memory. Each of these says so once.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dbFile);
  // A store with no file behind it; Commit() only forgets the change list.
  static std::unique_ptr<SettingsStore> InMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // A key read with another kind than it was written with gives the default (logged once per key).
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  // An int or a float, read as its value whichever of the two it was written as (a value that
  // changed kind between versions of the game); a string gives the default (logged once per key).
  double GetNumber(const std::string& key, double def = 0.0) const;
  void SetInt(const std::string& key, int v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes everything changed since the last commit in one transaction; does nothing when
  // nothing changed. On a write error the changes stay pending and are retried next time; the
  // first error of a run of them is logged, the rest are not.
  void Commit();
  // Commit() at the end of a frame: after a write error the next tries wait, one second at first,
  // doubling up to half a minute, so a store that cannot be written costs neither frames nor log.
  void CommitIfDue();
  // True when changes are not reaching the file: it could not be opened or written, or the last
  // write failed. Never for an in-memory store.
  bool SavingFailed() const;
  bool HasPendingChanges() const { return deleteAllPending_ || !dirtyKeys_.empty(); }
  // The file behind the store; empty for an in-memory store.
  const std::filesystem::path& File() const { return file_; }
  size_t Count() const { return values_.size(); }

  using Value = std::variant<int, float, std::string>;

 private:
  SettingsStore();
  template <typename T>
  const T* Find(const std::string& key, const char* kindName) const;
  void Put(const std::string& key, Value v);

  std::filesystem::path file_;
  std::unique_ptr<SettingsDatabase> db_;
  std::unordered_map<std::string, Value> values_;
  std::unordered_set<std::string> dirtyKeys_;
  bool deleteAllPending_ = false;
  bool fileLost_ = false;      // a file was asked for and there is none behind the store
  bool writeFailing_ = false;  // the last write failed (and was logged)
  double retryDelay_ = 0;      // seconds from a failed write to the next try of CommitIfDue
  std::chrono::steady_clock::time_point nextTry_{};
  mutable std::unordered_set<std::string> kindWarned_;
};

}  // namespace eng
