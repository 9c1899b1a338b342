/*
 * Keeps settings as key and value rows in a SQLite file. Open judges an existing file first: a
 * good one is used, a bad one is renamed aside and replaced by an empty store, and one that cannot
 * be judged stays where it is, with a read-only connection tried when SQLite's code points to
 * missing write access. Write steps the statements that Prepare compiled, so Prepare has to
 * succeed first; a read-only store skips Prepare, and Write turns it away by its writable flag.
 */
#include "engine/platform/settings_database.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTable = "settings";

// Bad is a judgement on the content and lets Open move the file aside; Unusable means no judgement
// was possible, so the file must not be touched.
enum class Verdict { Good, Bad, Unusable };

struct Inspection {
  Verdict verdict = Verdict::Good;
  std::string reason;
  int code = SQLITE_OK;  // SQLite's answer when it refused
};

std::string Quote(const fs::path& p) { return QuotedPath(p); }

bool IsDamageCode(int rc) {
  // Extended codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff gives
  // 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement that yields rows of one text column.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  // The loop ends on SQLITE_DONE or on an error; turning DONE into OK leaves callers one value to
  // test.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Goes from the pages to the table names to the columns, stopping at the first problem. A database
// without tables passes, because Open creates the settings table afterwards.
Inspection Inspect(sqlite3* db) {
  std::vector<std::string> check;
  int rc = QueryTexts(db, "PRAGMA integrity_check", check);
  if (rc != SQLITE_OK) return {IsDamageCode(rc) ? Verdict::Bad : Verdict::Unusable, sqlite3_errmsg(db), rc};
  // A sound file yields the single row "ok"; otherwise the first row describes a problem and
  // becomes part of the reason.
  if (check.empty() || check.front() != "ok") {
    return {Verdict::Bad, "integrity check failed: " + (check.empty() ? std::string("no answer") : check.front())};
  }
  std::vector<std::string> tables;
  rc = QueryTexts(db, "SELECT name FROM sqlite_master WHERE type = 'table'", tables);
  if (rc != SQLITE_OK) return {IsDamageCode(rc) ? Verdict::Bad : Verdict::Unusable, sqlite3_errmsg(db), rc};
  for (const auto& t : tables) {
    if (t != kTable) return {Verdict::Bad, "it holds a table '" + t + "' of another program"};
  }
  if (!tables.empty()) {
    sqlite3_stmt* stmt = nullptr;
    // Compiling is enough to resolve both column names, so the statement is finalized without
    // being stepped.
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings LIMIT 0", -1, &stmt, nullptr);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return {Verdict::Bad, "its settings table has other columns"};
  }
  return {};
}

sqlite3* OpenRaw(const fs::path& file, int flags, std::string& error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close. SQLite can hand back a
    // handle even when opening fails, and that one must be closed as well.
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  // A lock held by another connection is waited for up to 200 ms before a call gives up with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db, 200);
  return db;
}

std::string TimestampNow() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
  fs::path out = p;
  // Appends to the file name itself; the / operator would name a child of it instead.
  out += suffix;
  return out;
}

constexpr const char* kJournals[] = {"-wal", "-shm", "-journal"};

// A name is free only when neither it nor any journal name beside it is taken.
bool IsFreeName(const fs::path& target) {
  std::error_code ec;
  // symlink_status looks at the link and not its target, so a dangling link counts as taken.
  if (fs::exists(fs::symlink_status(target, ec))) return false;
  for (const char* journal : kJournals) {
    if (fs::exists(fs::symlink_status(WithSuffix(target, journal), ec))) return false;
  }
  return true;
}

// Renames the file (and its journal files) to a free name with a timestamp; never overwrites.
// A journal that cannot follow undoes the move: left behind it would be read into the new store.
bool MoveAside(const fs::path& file, fs::path& movedTo, std::string& error) {
  std::string base = ".bad-" + TimestampNow();
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    // The first try uses the timestamp alone and the second adds "-2", so two moves within one
    // second get different names.
    std::string suffix = n == 1 ? base : base + "-" + std::to_string(n);
    fs::path target = WithSuffix(file, suffix);
    if (!IsFreeName(target)) continue;
    fs::rename(file, target, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    std::vector<const char*> moved;
    for (const char* journal : kJournals) {
      fs::path from = WithSuffix(file, journal);
      if (!fs::exists(fs::symlink_status(from, ec))) continue;
      fs::rename(from, WithSuffix(target, journal), ec);
      if (ec) {
        // The text is built before the undo below, because those renames overwrite ec.
        error = "its journal " + QuotedPath(from) + " cannot be moved: " + ec.message();
        for (const char* back : moved) fs::rename(WithSuffix(target, back), WithSuffix(file, back), ec);
        fs::rename(target, file, ec);
        return false;
      }
      moved.push_back(journal);
    }
    movedTo = target;
    return true;
  }
  error = "no free name to move it to";
  return false;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }


// Reads the 16-byte header; false with an error when the file cannot be read at all.
bool ReadHeader(const fs::path& file, std::string& header, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  char bytes[16] = {};
  in.read(bytes, sizeof bytes);
  // A file shorter than 16 bytes gives a shorter string, which then fails the comparison in
  // OpenExisting.
  header.assign(bytes, static_cast<size_t>(in.gcount()));
  return true;
}

bool IsReadOnlyCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// Opens an existing store for writing and judges it. The read-write connection lets SQLite do
// its own recovery first (a hot rollback journal of a crashed writer is rolled back, a stale
// one dropped); it never checkpoints on close, so a file judged bad still moves aside whole.
sqlite3* OpenExisting(const fs::path& file, Inspection& found) {
  std::string header, error;
  if (!ReadHeader(file, header, error)) {
    found = {Verdict::Unusable, error};
    return nullptr;
  }
  // The explicit length of 16 keeps the closing NUL, which is part of the signature; without it
  // the string would stop at 15 characters.
  if (header != std::string("SQLite format 3\0", 16)) {
    found = {Verdict::Bad, "file is not a database"};
    return nullptr;
  }
  sqlite3* db = OpenRaw(file, SQLITE_OPEN_READWRITE, error);
  if (!db) {
    found = {Verdict::Unusable, error};
    return nullptr;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  found = Inspect(db);
  if (found.verdict != Verdict::Good) {
    sqlite3_close(db);
    return nullptr;
  }
  // The store is good and will be used, so the normal checkpoint on close is switched on again.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return db;
}

// Percent-encodes each byte outside letters, digits and "/-._~", so a '?' or '#' in a folder name
// is not read as URI syntax. A space, 0x20, becomes "%20": the high four bits give 2 and the low
// four give 0. The loop variable is unsigned so that bytes above 127 index the table correctly.
std::string FileUri(const fs::path& file, const char* query) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(file).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?" + query;
}

bool HasJournal(const fs::path& file) {
  std::error_code ec;
  for (const char* journal : {"-journal", "-wal"}) {
    // For a missing file file_size returns the largest value and sets ec, so the size test alone
    // would report a journal. An empty journal file does not count.
    if (fs::file_size(WithSuffix(file, journal), ec) > 0 && !ec) return true;
  }
  return false;
}

// A store that can be read but not written (read-only file or folder): opened as immutable,
// which needs neither a lock nor the shared-memory file SQLite cannot create there. Only when
// no journal lies beside it: immutable reading would skip what a journal holds or must undo.
sqlite3* OpenForReadingOnly(const fs::path& file) {
  if (HasJournal(file)) return nullptr;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(FileUri(file, "mode=ro&immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           nullptr);
  // Inspect runs only on a connection that opened; a file that is not good gives null here and is
  // never moved.
  if (rc != SQLITE_OK || Inspect(db).verdict != Verdict::Good) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

const char* kNotSaved = "settings will not be saved";
}  // namespace

// Hands the connection to the new object, which closes it in its destructor. Prepare is not
// called, as nothing will be written.
std::unique_ptr<SettingsDatabase> SettingsDatabase::ReadOnly(sqlite3* db, const fs::path& file, const std::string& reason) {
  Log::Error("Stored settings: " + Quote(file) + " cannot be written (" + reason + "); the stored progress is read but " +
             kNotSaved);
  return std::unique_ptr<SettingsDatabase>(new SettingsDatabase(db, file, false));
}

std::unique_ptr<SettingsDatabase> SettingsDatabase::Open(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

  std::string error;
  sqlite3* db = nullptr;
  // A missing or zero-length file has nothing to judge and goes straight to the creating open
  // below.
  if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0) {
    Inspection found;
    db = OpenExisting(file, found);
    // Only codes set by Inspect get here: a header that cannot be read, or a failed open, leaves
    // the code at SQLITE_OK and falls through to the next branch.
    if (found.verdict == Verdict::Unusable && IsReadOnlyCode(found.code)) {
      if (sqlite3* reader = OpenForReadingOnly(file)) {
        return ReadOnly(reader, file, found.reason);
      }
    }
    if (found.verdict == Verdict::Unusable) {
      Log::Error("Stored settings: cannot read " + Quote(file) + " (" + found.reason +
                 "); the file is left untouched and " + kNotSaved);
      return nullptr;
    }
    if (found.verdict == Verdict::Bad) {
      fs::path movedTo;
      if (!MoveAside(file, movedTo, error)) {
        Log::Error("Stored settings: " + Quote(file) + " is not a usable settings store (" + found.reason +
                   ") and could not be moved aside (" + error + "); it is left untouched and " + kNotSaved);
        return nullptr;
      }
      Log::Error("Stored settings: " + Quote(file) + " is not a usable settings store (" + found.reason +
                 "); moved it to " + Quote(movedTo) + " and starting with an empty store");
    }
  }
  // db is still null when the file was missing, empty or just moved aside; a store that passed
  // inspection keeps the connection it was judged on.
  if (!db) db = OpenRaw(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
  if (!db) {
    Log::Error("Stored settings: cannot open " + Quote(file) + " (" + error + "); " + kNotSaved);
    return nullptr;
  }
  // SQLite falls back to a read-only connection when write access is denied, without failing the
  // open, so this has to be asked for.
  if (sqlite3_db_readonly(db, "main") == 1) {
    // A read-only file in a writable folder: readable as it is, never written.
    return ReadOnly(db, file, "the file is read-only");
  }

  // WAL keeps the last committed frame readable whatever happens to the process mid-write;
  // NORMAL sync is still crash-safe for the process and keeps a commit well under a millisecond.
  if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=NORMAL") ||
      !Exec(db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")) {
    // Reason and code are read before the close, which ends the handle they come from.
    std::string reason = sqlite3_errmsg(db);
    bool readOnly = IsReadOnlyCode(sqlite3_errcode(db));
    sqlite3_close(db);
    // An older store in a folder that cannot take the write-ahead journal is still read.
    if (sqlite3* reader = readOnly ? OpenForReadingOnly(file) : nullptr) return ReadOnly(reader, file, reason);
    Log::Error("Stored settings: cannot prepare " + Quote(file) + " (" + reason + "); " + kNotSaved);
    return nullptr;
  }
  // From here the object owns the connection, so a failed Prepare closes it through the
  // destructor.
  std::unique_ptr<SettingsDatabase> out(new SettingsDatabase(db, file, true));
  if (!out->Prepare()) return nullptr;
  return out;
}

SettingsDatabase::SettingsDatabase(sqlite3* db, fs::path file, bool writable)
    : db_(db), file_(std::move(file)), writable_(writable) {}

SettingsDatabase::~SettingsDatabase() {
  // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is still open.
  for (sqlite3_stmt* s : {upsert_, erase_, clear_, begin_, commit_, rollback_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

// Needs the settings table to exist, since compiling resolves its name and columns; Open therefore
// creates the table before this call.
bool SettingsDatabase::Prepare() {
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&upsert_, "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&erase_, "DELETE FROM settings WHERE key = ?1"},
      {&clear_, "DELETE FROM settings"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (auto& s : statements) {
    if (sqlite3_prepare_v2(db_, s.sql, -1, s.stmt, nullptr) != SQLITE_OK) {
      Log::Error("Stored settings: cannot prepare statements for " + Quote(file_) + " (" + sqlite3_errmsg(db_) + "); " +
                 kNotSaved);
      return false;
    }
  }
  return true;
}

std::vector<SettingsDatabase::Row> SettingsDatabase::LoadAll() {
  std::vector<Row> rows;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &stmt, nullptr) != SQLITE_OK) {
    Log::Error("Stored settings: cannot read " + Quote(file_) + " (" + sqlite3_errmsg(db_) + ")");
    return rows;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        // SQLite integers have 64 bits, so 2147483648, one past INT_MAX, would not fit an int. The
        // continue belongs to the while loop and moves on to the next row.
        if (v < INT_MIN || v > INT_MAX) {
          Log::Warning("Stored settings: key '" + key + "' in " + Quote(file_) + " holds an integer out of range; ignored");
          continue;
        }
        rows.push_back({std::move(key), static_cast<int>(v)});
        break;
      }
      case SQLITE_FLOAT:
        // BindValue widened the float to a double, so narrowing a finite value it stored gives the
        // same float back.
        rows.push_back({std::move(key), static_cast<float>(sqlite3_column_double(stmt, 1))});
        break;
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // Taking the length from SQLite keeps text with an embedded NUL whole.
        rows.push_back({std::move(key), std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 1)))});
        break;
      }
      // NULL and blobs land here; the value column declares no type and no NOT NULL, so the table
      // can hold both.
      default:
        Log::Warning("Stored settings: key '" + key + "' in " + Quote(file_) + " holds a value of unknown kind; ignored");
        break;
    }
  }
  // Rows read before the error are still returned.
  if (rc != SQLITE_DONE) Log::Error("Stored settings: error reading " + Quote(file_) + " (" + sqlite3_errmsg(db_) + ")");
  sqlite3_finalize(stmt);
  return rows;
}

namespace {
// Leaves the statement ready for its next use whether or not the step worked. Clearing the
// bindings also drops the pointers to caller strings that were bound without a copy.
bool StepOnce(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void BindValue(sqlite3_stmt* stmt, int index, const SettingsDatabase::Value& v) {
  if (const int* i = std::get_if<int>(&v)) {
    sqlite3_bind_int(stmt, index, *i);
  } else if (const float* f = std::get_if<float>(&v)) {
    sqlite3_bind_double(stmt, index, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(v);
    // SQLITE_STATIC means SQLite makes no copy, so v must stay alive and unchanged until StepOnce
    // has run.
    sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
}
}  // namespace

// Applies the changes in order inside one transaction, so either all of them land or none do. With
// clearFirst the old rows go in that same transaction: a store holding a and b, cleared and given
// a = 1, ends with a alone, while a failure on the way leaves both as they were.
bool SettingsDatabase::Write(bool clearFirst, const std::vector<Change>& changes) {
  if (!writable_) {
    lastError_ = "the store cannot be written";
    return false;
  }
  // BEGIN IMMEDIATE takes the write lock at once, so a competing writer makes this step fail
  // before anything has changed.
  bool ok = StepOnce(begin_);
  ok = ok && (!clearFirst || StepOnce(clear_));
  for (size_t i = 0; ok && i < changes.size(); ++i) {
    const Change& c = changes[i];
    // A change without a value deletes its key; deleting a key that is not stored still counts as
    // success.
    sqlite3_stmt* stmt = c.value ? upsert_ : erase_;
    sqlite3_bind_text(stmt, 1, c.key->data(), static_cast<int>(c.key->size()), SQLITE_STATIC);
    if (c.value) BindValue(stmt, 2, *c.value);
    ok = StepOnce(stmt);
  }
  if (ok) ok = StepOnce(commit_);
  if (!ok) {
    // Copied before the rollback, whose own result would replace the message.
    lastError_ = sqlite3_errmsg(db_);
    // Autocommit is off only while a transaction is open. If BEGIN failed, or SQLite already
    // rolled back by itself, there is nothing to undo and ROLLBACK would be an error.
    if (!sqlite3_get_autocommit(db_)) StepOnce(rollback_);
  }
  return ok;
}

}  // namespace eng
