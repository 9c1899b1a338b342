/*
 * Keeps every setting in a map in memory and sends changes to SQLite in batches. Opening fills the
 * map once; from then on reads are answered from the map alone, while sets and deletes change it
 * and note which keys were touched. A commit looks up the present value of each noted key, so
 * several changes to one key become one write, and it drops the notes only after the write
 * succeeded. With no database behind the store, the notes are simply dropped.
 */
#include "engine/platform/settings_store.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings_database.hpp"

namespace eng {

// Defined here, like the destructor, because the header only declares SettingsDatabase and db_
// needs the complete type to destroy it.
SettingsStore::SettingsStore() = default;
// Shutdown must not lose the last frame's changes even when nobody called Commit().
SettingsStore::~SettingsStore() { Commit(); }

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& dbFile) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->file_ = dbFile;
  store->db_ = SettingsDatabase::Open(dbFile);
  if (store->db_) {
    // Rows go straight into values_ rather than through Put, so what was just loaded is not marked
    // dirty and written back.
    for (auto& row : store->db_->LoadAll()) store->values_.emplace(std::move(row.key), std::move(row.value));
    // Read, never written: Open said so already.
    if (!store->db_->Writable()) store->db_.reset();
  }
  // Also true for a read-only file, whose db_ was dropped above: its values stay readable, but
  // SavingFailed() reports that nothing reaches the file.
  store->fileLost_ = !store->db_;
  return store;
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() { return std::unique_ptr<SettingsStore>(new SettingsStore()); }

namespace {
template <typename T>
constexpr const char* KindName() {
  if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else return "string";
}
const char* KindOf(const SettingsStore::Value& v) {
  return std::visit([](const auto& x) { return KindName<std::decay_t<decltype(x)>>(); }, v);
}
}  // namespace

template <typename T>
const T* SettingsStore::Find(const std::string& key, const char* kindName) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (const T* v = std::get_if<T>(&it->second)) return v;
  // insert().second is true only the first time a key is added, which limits the warning to one
  // per key.
  if (kindWarned_.insert(key).second) {
    Log::Warning("Stored settings: key '" + key + "' holds a " + KindOf(it->second) + " but was read as a " +
                 kindName + "; the default is used");
  }
  return nullptr;
}

int SettingsStore::GetInt(const std::string& key, int def) const {
  const int* v = Find<int>(key, "int");
  return v ? *v : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
  const float* v = Find<float>(key, "float");
  return v ? *v : def;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
  const std::string* v = Find<std::string>(key, "string");
  return v ? *v : def;
}

double SettingsStore::GetNumber(const std::string& key, double def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  Find<float>(key, "number");  // the kind warning, once per key
  return def;
}

void SettingsStore::Put(const std::string& key, Value v) {
  // try_emplace leaves v unmoved when the key already exists, so the comparisons and the
  // assignment below still see the new value.
  auto [it, inserted] = values_.try_emplace(key, std::move(v));
  if (!inserted) {
    // The same value again (money that did not change) is nothing to write.
    if (it->second == v) return;
    // A key changing kind is a new life for it; a later mismatch deserves its own warning.
    if (it->second.index() != v.index()) kindWarned_.erase(key);
    it->second = std::move(v);
  }
  dirtyKeys_.insert(key);
}

void SettingsStore::SetInt(const std::string& key, int v) { Put(key, v); }
void SettingsStore::SetFloat(const std::string& key, float v) { Put(key, v); }
void SettingsStore::SetString(const std::string& key, const std::string& v) { Put(key, v); }

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  dirtyKeys_.insert(key);
}

void SettingsStore::DeleteAll() {
  values_.clear();
  // Clearing the table covers all earlier changes. Keys set after this become dirty again, and the
  // next Write applies them after the clear.
  dirtyKeys_.clear();
  kindWarned_.clear();
  deleteAllPending_ = true;
}

bool SettingsStore::SavingFailed() const { return fileLost_ || writeFailing_; }

void SettingsStore::CommitIfDue() {
  if (writeFailing_ && std::chrono::steady_clock::now() < nextTry_) return;
  Commit();
}

void SettingsStore::Commit() {
  if (!HasPendingChanges()) return;
  if (!db_) {
    dirtyKeys_.clear();
    deleteAllPending_ = false;
    return;
  }
  std::vector<SettingsDatabase::Change> changes;
  changes.reserve(dirtyKeys_.size());
  for (const std::string& key : dirtyKeys_) {
    auto it = values_.find(key);
    // A dirty key without a value was deleted, and null tells Write so. The entries point into
    // dirtyKeys_ and values_, so neither may change before Write returns.
    changes.push_back({&key, it == values_.end() ? nullptr : &it->second});
  }
  if (db_->Write(deleteAllPending_, changes)) {
    dirtyKeys_.clear();
    deleteAllPending_ = false;
    if (writeFailing_) Log::Info("Stored settings: " + QuotedPath(file_) + " is written again; nothing was lost");
    writeFailing_ = false;
    retryDelay_ = 0;
    return;
  }
  if (!writeFailing_) {
    Log::Error("Stored settings: writing " + QuotedPath(file_) + " failed (" + db_->LastError() +
               "); settings will not be saved until it can be written again. The changes are kept and retried");
  }
  writeFailing_ = true;
  constexpr double kFirstDelay = 1.0, kLongestDelay = 30.0;
  // Successive failures wait 1, 2, 4, 8, 16 and then 30 seconds, as 32 is capped. Only CommitIfDue
  // honours the wait; a direct Commit() tries at once, and its failure lengthens the delay too.
  retryDelay_ = retryDelay_ == 0 ? kFirstDelay : std::min(retryDelay_ * 2, kLongestDelay);
  nextTry_ = std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(retryDelay_));
}

}  // namespace eng
