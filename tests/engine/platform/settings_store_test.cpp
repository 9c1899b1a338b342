/*
 * Exercises a key-value settings store kept in an SQLite file: values and their kinds, changes
 * held back until a commit, and recovery when the file, its journals or its permissions are bad.
 * Many cases write through one SettingsStore, then open the same path again and compare what comes
 * back. Crash cases fork a child that dies by SIGKILL, because a store destroyed normally commits
 * what is pending. LogCapture has to exist before the call whose messages are counted.
 * StoredSettings, tested last, is a static front for one installed store.
 */
#include "engine/platform/settings_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ctime>
#include <limits>
#include <set>

#include "engine/core/log.hpp"
#include "engine/platform/stored_settings.hpp"
#include "support/temp_folder.hpp"

namespace eng {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
namespace fs = std::filesystem;

// The search with rfind starts at position 0, so a name matches only when it begins with the
// prefix. Directory order is unspecified; the sort lets callers index the result, and puts a store
// before its own "-wal" file because the shorter name sorts first.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

bool EndsWith(const std::string& s, const std::string& end) {
  // The size test must come first: with a shorter s the unsigned subtraction would wrap round and
  // compare would throw.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The moved-aside store files themselves, without the journal files that travel with them.
std::vector<fs::path> MovedAsideStores(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& p : FilesStartingWith(dir, prefix))
    if (!EndsWith(p.string(), "-wal") && !EndsWith(p.string(), "-shm")) out.push_back(p);
  return out;
}

TEST(SettingsStore, ValuesOfEveryKindSurviveReopening) {
  TempFolder dir;
  const std::string longText(100'000, 'x');
  // The length is given because a plain C string would end at the zero byte and leave just "a".
  const std::string withNul("a\0b", 3);
  {
    auto store = SettingsStore::Open(dir / "settings.db");
    store->SetInt("Map1StarCount", 7);
    store->SetInt("negative", std::numeric_limits<int>::min());
    store->SetInt("max", std::numeric_limits<int>::max());
    store->SetFloat("Map1Money", 1234.5f);
    store->SetFloat("tiny", 1e-30f);
    store->SetFloat("m_PlayTime", 180.0f);  // a whole number stays a float
    store->SetString("OfflineTime", "639012345678901234");
    store->SetString("empty", "");
    store->SetString("chinese", "驾校");
    store->SetString("long", longText);
    store->SetString("nul", withNul);
    store->SetString("json", R"({"Data":[]})");
    store->Commit();
  }
  // The first store is closed by now, so what is read below comes from the file and not from the
  // writer's memory.
  auto store = SettingsStore::Open(dir / "settings.db");
  EXPECT_EQ(store->GetInt("Map1StarCount"), 7);
  EXPECT_EQ(store->GetInt("negative"), std::numeric_limits<int>::min());
  EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(store->GetFloat("Map1Money"), 1234.5f);
  // Compared without tolerance: a float has to come back bit for bit, even one like 1e-30 that has
  // no exact binary form.
  EXPECT_EQ(store->GetFloat("tiny"), 1e-30f);
  EXPECT_EQ(store->GetFloat("m_PlayTime"), 180.0f);
  // The kind is stored with the value, so 180.0 is not handed out as the int 180; the caller gets
  // its default.
  EXPECT_EQ(store->GetInt("m_PlayTime", -1), -1);
  EXPECT_EQ(store->GetString("OfflineTime"), "639012345678901234");
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "default"), "");
  EXPECT_EQ(store->GetString("chinese"), "驾校");
  EXPECT_EQ(store->GetString("long"), longText);
  EXPECT_EQ(store->GetString("nul"), withNul);
  EXPECT_EQ(store->GetString("json"), R"({"Data":[]})");
  // Three ints, three floats and six strings. The mismatched read above has not added or removed a
  // key.
  EXPECT_EQ(store->Count(), 12u);
}

TEST(SettingsStore, AbsentKeysGiveTheDefault) {
  auto store = SettingsStore::InMemory();
  EXPECT_FALSE(store->HasKey("GUIDE"));
  EXPECT_EQ(store->GetInt("SceneId"), 0);
  EXPECT_EQ(store->GetInt("BGM", 1), 1);
  EXPECT_EQ(store->GetFloat("GameTime", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("DicName", "none"), "none");
}

// GetNumber is the lenient read: an int 700000 comes back as 700000.0 and a float 12.5 as 12.5,
// both exact in a double. Text is not parsed, so "12" gives the default, and the two reads of it
// share one warning.
TEST(SettingsStore, ANumberReadTakesEitherNumberKindAsItsValue) {
  auto store = SettingsStore::InMemory();
  store->SetInt("GameTime", 700000);
  store->SetFloat("Map1Money", 12.5f);
  store->SetString("name", "12");
  LogCapture log;
  EXPECT_EQ(store->GetNumber("GameTime", -1), 700000.0);
  EXPECT_EQ(store->GetNumber("Map1Money", -1), 12.5);
  EXPECT_EQ(store->GetNumber("absent", -1), -1.0);
  EXPECT_TRUE(log.Lines().empty()) << "no warning for a number of the other kind";
  EXPECT_EQ(store->GetNumber("name", -1), -1.0) << "text is not a number";
  EXPECT_EQ(store->GetNumber("name", -1), -1.0);
  EXPECT_EQ(log.Count("'name'"), 1u);
}

TEST(SettingsStore, ReadingAnotherKindGivesTheDefaultAndLogsOncePerKey) {
  auto store = SettingsStore::InMemory();
  store->SetInt("Diamond", 5);
  store->SetString("name", "abc");
  LogCapture log;
  EXPECT_EQ(store->GetFloat("Diamond", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("Diamond", "d"), "d");
  EXPECT_EQ(store->GetInt("name", 9), 9);
  // Diamond was misread twice, once as a float and once as a string, yet it is logged once: the
  // warning is tied to the key, not to the kind asked for.
  EXPECT_EQ(log.Count("'Diamond'"), 1u);
  EXPECT_EQ(log.Count("'name'"), 1u);
  EXPECT_EQ(store->GetInt("Diamond"), 5) << "the value itself is untouched";

  // Writing the key with a new kind gives it a new life: a later mismatch is logged again.
  store->SetFloat("Diamond", 2.0f);
  EXPECT_EQ(store->GetFloat("Diamond"), 2.0f);
  EXPECT_EQ(store->GetInt("Diamond", 3), 3);
  EXPECT_EQ(log.Count("'Diamond'"), 2u);
}

TEST(SettingsStore, NothingReachesTheFileBeforeCommit) {
  TempFolder dir;
  auto writer = SettingsStore::Open(dir / "settings.db");
  writer->SetInt("a", 1);
  writer->SetString("b", "two");
  EXPECT_TRUE(writer->HasPendingChanges());
  // A second store on the same path sees what is in the file, not the writer's two pending values.
  // It is a temporary, closed again at the end of this statement.
  EXPECT_EQ(SettingsStore::Open(dir / "settings.db")->Count(), 0u);

  writer->Commit();
  EXPECT_FALSE(writer->HasPendingChanges());
  auto reader = SettingsStore::Open(dir / "settings.db");
  EXPECT_EQ(reader->GetInt("a"), 1);
  EXPECT_EQ(reader->GetString("b"), "two");
}

// The same value set again (money that did not move this frame) leaves nothing to commit; a
// new value, or the same number as another kind, does, and a change still pending stays pending.
TEST(SettingsStore, SettingTheValueAKeyHoldsIsNoChange) {
  TempFolder dir;
  {
    auto store = SettingsStore::Open(dir / "settings.db");
    store->SetInt("count", 5);
    store->SetFloat("money", 12.5f);
    store->SetString("name", "li");
    store->Commit();
  }
  struct Case {
    const char* name;
    std::function<void(SettingsStore&)> set;
    bool pending;
  };
  const Case cases[] = {
      {"same int", [](SettingsStore& s) { s.SetInt("count", 5); }, false},
      {"same float", [](SettingsStore& s) { s.SetFloat("money", 12.5f); }, false},
      {"same text", [](SettingsStore& s) { s.SetString("name", "li"); }, false},
      {"new int", [](SettingsStore& s) { s.SetInt("count", 6); }, true},
      {"same number as a float", [](SettingsStore& s) { s.SetFloat("count", 5.0f); }, true},
      {"new key", [](SettingsStore& s) { s.SetInt("other", 5); }, true},
      {"changed, then the same again", [](SettingsStore& s) {
         // After the commit of 7 nothing is pending. The first 8 makes a change; the second equals
         // the value now held and counts as no change, but it must not clear the mark left by the
         // first, or 8 would not be saved.
         s.SetInt("count", 7);
         s.Commit();
         s.SetInt("count", 8);
         s.SetInt("count", 8);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh store starts with nothing pending, so the flag read below comes from this case's own
    // calls.
    auto store = SettingsStore::Open(dir / "settings.db");
    c.set(*store);
    EXPECT_EQ(store->HasPendingChanges(), c.pending);
    // DeleteAll also removes the key "other" that one case adds; without it the final count would
    // be 4 instead of 3.
    store->DeleteAll();  // back to the starting values for the next case
    store->SetInt("count", 5);
    store->SetFloat("money", 12.5f);
    store->SetString("name", "li");
    store->Commit();
  }
  auto store = SettingsStore::Open(dir / "settings.db");
  EXPECT_EQ(store->GetInt("count"), 5);
  EXPECT_EQ(store->Count(), 3u);
}

TEST(SettingsStore, DeletionsArePersisted) {
  TempFolder dir;
  {
    auto store = SettingsStore::Open(dir / "settings.db");
    for (const char* k : {"a", "b", "c"}) store->SetInt(k, 1);
    store->Commit();
    // "b" is already in the file, so this deletion has to reach the database in the next commit.
    // Deleting an absent key must do no harm to the deletion queued beside it.
    store->DeleteKey("b");
    store->DeleteKey("never-there");
    store->Commit();
  }
  {
    auto store = SettingsStore::Open(dir / "settings.db");
    EXPECT_TRUE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_TRUE(store->HasKey("c"));
    // Delete-all then new writes in the same frame: only the new writes remain.
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("fresh", 3);
    store->Commit();
  }
  auto store = SettingsStore::Open(dir / "settings.db");
  EXPECT_EQ(store->Count(), 1u);
  EXPECT_EQ(store->GetInt("fresh"), 3);
}

TEST(SettingsStore, SetThenDeleteInOneFrameLeavesNoTrace) {
  TempFolder dir;
  {
    auto store = SettingsStore::Open(dir / "settings.db");
    // Both calls fall between two commits, so the later one has to win: a commit that still wrote
    // the queued value would bring the key back.
    store->SetInt("temp", 1);
    store->DeleteKey("temp");
    store->Commit();
  }
  EXPECT_FALSE(SettingsStore::Open(dir / "settings.db")->HasKey("temp"));
}

TEST(SettingsStore, DestroyingTheStoreCommitsWhatIsPending) {
  TempFolder dir;
  // The store is a temporary with no Commit call. Its destructor runs at the end of this line,
  // before the next line opens the file.
  SettingsStore::Open(dir / "settings.db")->SetInt("lastWords", 42);
  EXPECT_EQ(SettingsStore::Open(dir / "settings.db")->GetInt("lastWords"), 42);
}

TEST(SettingsStore, UsesWriteAheadLogging) {
  TempFolder dir;
  auto store = SettingsStore::Open(dir / "settings.db");
  store->SetInt("x", 1);
  store->Commit();
  sqlite3* db = nullptr;
  // The journal mode is kept in the database file itself, so a plain SQLite connection can ask for
  // it without going through the store.
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  // The text compared above belongs to the statement, so it is used before this call. The
  // statement in turn must go before the connection, which sqlite3_close would otherwise refuse to
  // close.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST(SettingsStore, AFailedCommitKeepsTheChangesForTheNextOne) {
  TempFolder dir;
  auto store = SettingsStore::Open(dir / "settings.db");
  store->SetInt("kept", 1);
  // Another connection holds the write lock, so this commit cannot go through.
  sqlite3* blocker = nullptr;
  // The store was opened first, so the lock taken below meets its commit and not its setup.
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    store->Commit();
    EXPECT_TRUE(log.Contains("retried"));
  }
  // The failed commit must leave the value queued. Once the blocker rolls back, the same change
  // goes through with no new SetInt.
  EXPECT_TRUE(store->HasPendingChanges());
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);

  store->Commit();
  EXPECT_FALSE(store->HasPendingChanges());
  EXPECT_EQ(SettingsStore::Open(dir / "settings.db")->GetInt("kept"), 1);
}

// A bad store file is moved aside whole (never overwritten), and the game starts empty.
struct BadFileCase {
  const char* name;
  // Must leave a file at the given path with any writing connection closed, since the test reads
  // the bytes straight afterwards.
  void (*make)(const fs::path& file);
};

void MakeTextFile(const fs::path& file) { WriteFile(file, "this is not a database, just some text\n"); }

// This is a sound SQLite database with somebody else's table, so it opens without an error. The
// store has to reject it by its contents, and the row in it must survive the move.
void MakeForeignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
}

// The store is closed first so that SQLite folds the journal into the main file; otherwise the
// damage could miss the data. Five hundred values of 50 bytes fill well over two 4096-byte pages.
// Page 1, with the database header, stays intact, so the file still looks like SQLite from its
// start.
void MakeDamagedStore(const fs::path& file) {
  {
    auto store = SettingsStore::Open(file);
    for (int i = 0; i < 500; ++i) store->SetString("key" + std::to_string(i), std::string(50, 'v'));
    store->Commit();
  }
  // Scribble over the header of the table's root page (page 2).
  std::string bytes = ReadFile(file);
  ASSERT_GT(bytes.size(), 8192u);
  for (size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\xff';
  WriteFile(file, bytes);
}

void MakeTruncatedStore(const fs::path& file) {
  MakeDamagedStore(file);
  std::string bytes = ReadFile(file);
  // The first 100 bytes are exactly the SQLite file header. The file therefore names itself a
  // database but has no complete page; the damage at byte 4096 is cut off with the rest.
  WriteFile(file, bytes.substr(0, 100));
}

class SettingsStoreBadFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(SettingsStoreBadFile, IsMovedAsideAndTheStoreStartsEmpty) {
  TempFolder dir;
  const fs::path file = dir / "settings.db";
  GetParam().make(file);
  // Taken before Open, which replaces the file at this path, so the moved copy can be compared
  // byte for byte.
  const std::string original = ReadFile(file);

  LogCapture log;
  auto store = SettingsStore::Open(file);
  EXPECT_EQ(store->Count(), 0u);

  auto moved = MovedAsideStores(dir.path(), "settings.db.bad-");
  ASSERT_EQ(moved.size(), 1u) << "exactly the one store file is moved aside";
  EXPECT_EQ(ReadFile(moved[0]), original);
  // One log line must be enough for a user to find the data again, so it has to name both the old
  // path and the new one.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(file.string()), std::string::npos);
  EXPECT_NE(log.Lines()[0].find(moved[0].string()), std::string::npos);

  // The fresh store works and persists.
  store->SetInt("afterwards", 1);
  store->Commit();
  // Closes the connection first, so the reopened store reads what was saved rather than sharing
  // the file with a live writer.
  store.reset();
  EXPECT_EQ(SettingsStore::Open(file)->GetInt("afterwards"), 1);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreBadFile,
                         testing::Values(BadFileCase{"TextFile", MakeTextFile},
                                         BadFileCase{"ForeignDatabase", MakeForeignDatabase},
                                         BadFileCase{"DamagedPage", MakeDamagedStore},
                                         BadFileCase{"Truncated", MakeTruncatedStore}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStore, ASecondBadFileDoesNotOverwriteTheFirstMovedAside) {
  TempFolder dir;
  const fs::path file = dir / "settings.db";
  WriteFile(file, "first bad file");
  SettingsStore::Open(file);
  // Clears away the fresh store left by the first Open, so that the second bad file takes its
  // place at the same path.
  fs::remove(file);
  WriteFile(file, "second bad file");
  LogCapture log;
  SettingsStore::Open(file);
  auto moved = MovedAsideStores(dir.path(), "settings.db.bad-");
  ASSERT_EQ(moved.size(), 2u);
  // Both moves may fall within one second, so the names must differ by more than a stamp in
  // seconds. A set is compared because which name sorts first does not matter.
  std::set<std::string> contents{ReadFile(moved[0]), ReadFile(moved[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"first bad file", "second bad file"}));
}

TEST(SettingsStore, AStaleJournalOfABadFileMovesAsideWithIt) {
  TempFolder dir;
  const fs::path file = dir / "settings.db";
  WriteFile(file, "garbage");
  // If this journal stayed behind, it would lie beside the fresh store under the name SQLite looks
  // for. It must move with its store and keep the matching name, so the pair can still be opened
  // together.
  WriteFile(dir / "settings.db-wal", "stale journal");
  LogCapture log;
  auto store = SettingsStore::Open(file);
  auto moved = FilesStartingWith(dir.path(), "settings.db.bad-");
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(ReadFile(moved[1]), "stale journal");
  EXPECT_EQ(moved[1].string(), moved[0].string() + "-wal");
}

TEST(SettingsStore, AnUnopenableFileFallsBackToMemoryAndTouchesNothing) {
  TempFolder dir;
  WriteFile(dir / "not-a-folder", "a plain file");
  // The parent is a plain file, so this path can be neither opened nor created. The store has to
  // keep its values in memory, and the log must name the path that failed.
  const fs::path file = dir / "not-a-folder" / "settings.db";
  LogCapture log;
  auto store = SettingsStore::Open(file);
  EXPECT_TRUE(log.Contains(file.string()));
  store->SetInt("still", 1);
  store->Commit();
  EXPECT_EQ(store->GetInt("still"), 1);
  EXPECT_EQ(ReadFile(dir / "not-a-folder"), "a plain file");
}

TEST(SettingsStore, AKilledWriterLeavesTheLastCommittedFrame) {
  TempFolder dir;
  const fs::path file = dir / "settings.db";
  constexpr int kKeys = 200;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The writer: every frame rewrites every key with the frame number, then reports the commit.
    close(pipeFds[0]);
    auto store = SettingsStore::Open(file);
    for (int frame = 1;; ++frame) {
      // Giving all keys the same number makes a partly written frame visible: after a crash, two
      // keys with different numbers would mean that a commit was split.
      for (int k = 0; k < kKeys; ++k) store->SetInt("key" + std::to_string(k), frame);
      store->SetString("blob", std::string(3000, static_cast<char>('a' + frame % 26)));
      store->SetInt("frame", frame);
      store->Commit();
      char done = 1;
      // The byte is sent after Commit returns, so the parent's count can lag behind the saved
      // frames but not run ahead of them. A failed write means the parent has gone, and the
      // endless loop must stop.
      if (write(pipeFds[1], &done, 1) != 1) _exit(1);
    }
  }
  // The parent's copy of the write end has to go. While it is open, the read below would wait for
  // ever if the child died early, instead of reporting the end of the pipe.
  close(pipeFds[1]);
  int committed = 0;
  char done;
  while (committed < 25 && read(pipeFds[0], &done, 1) == 1) ++committed;
  // Killed while it writes its next frames.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so its file locks are released before the store is
  // opened here.
  waitpid(child, &status, 0);
  close(pipeFds[0]);
  ASSERT_EQ(committed, 25);
  ASSERT_TRUE(WIFSIGNALED(status));

  LogCapture log;
  auto store = SettingsStore::Open(file);
  EXPECT_TRUE(log.Lines().empty()) << "the store opens cleanly";
  int frame = store->GetInt("frame", -1);
  // The child may have committed more frames between its 25th byte and the kill, so the saved
  // frame is 25 or later. Its number then tells what the keys and the blob must hold; frame 26,
  // for example, gives a blob of 'a'.
  EXPECT_GE(frame, committed);
  for (int k = 0; k < kKeys; ++k) ASSERT_EQ(store->GetInt("key" + std::to_string(k), -1), frame) << "key" << k;
  EXPECT_EQ(store->GetString("blob"), std::string(3000, static_cast<char>('a' + frame % 26)));
}

// Kills the writer from inside its own commit: after the statement that begins the frame and a
// number of rows, with more written than the page cache holds, so uncommitted pages already
// sit in the journal when the process dies.
std::atomic<int> g_statementsUntilKill{0};

int KillAtStatement(unsigned, void*, void*, void*) {
  // Zero means disarmed. fetch_sub returns the value before the subtraction, so seeing 1 marks the
  // last step: with 3 set, two statements pass and the third kills the process as it starts.
  if (g_statementsUntilKill.load() > 0 && g_statementsUntilKill.fetch_sub(1) == 1) raise(SIGKILL);
  return 0;
}

// SQLite calls this for new connections once it is registered, which puts the trace on the
// connection that SettingsStore opens for itself. It must return SQLITE_OK, or opening that
// connection would fail.
int ArmKillOnConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &KillAtStatement, nullptr);
  return SQLITE_OK;
}

TEST(SettingsStore, AWriterKilledInsideItsCommitLeavesThePreviousFrameWhole) {
  TempFolder dir;
  const fs::path file = dir / "settings.db";
  constexpr int kKeys = 300;
  constexpr int kLastWholeFrame = 5;
  // Two pipes form a handshake. The child reports five finished frames and waits; the parent
  // measures the journal and lets it go on. Without the pause, the size could be taken while the
  // sixth frame is being written.
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(toParent[0]);
    close(toChild[1]);
    // Registered after the fork, so the parent's connections are not traced, and before Open, so
    // the child's connection is.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&ArmKillOnConnection));
    auto store = SettingsStore::Open(file);
    for (int frame = 1; frame <= kLastWholeFrame; ++frame) {
      for (int k = 0; k < kKeys; ++k) store->SetInt("key" + std::to_string(k), frame);
      store->SetInt("frame", frame);
      store->Commit();
    }
    char go = 0;
    if (write(toParent[1], &go, 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(1);
    // The next frame turns every key into a long text: about 6 MB, three times the page cache.
    for (int k = 0; k < kKeys; ++k) store->SetString("key" + std::to_string(k), std::string(20'000, 'n'));
    store->SetInt("frame", kLastWholeFrame + 1);
    // 300 * 2 / 3 is 200, so the counter is 201 and the process dies as the 201st traced statement
    // starts. It is armed after the five good frames, which therefore pass untouched.
    g_statementsUntilKill = 1 + kKeys * 2 / 3;  // BEGIN, then two thirds of the rows
    store->Commit();
    _exit(2);  // not reached: the commit never completes
  }
  close(toParent[1]);
  close(toChild[0]);
  char ready = 0;
  ASSERT_EQ(read(toParent[0], &ready, 1), 1);
  const auto journalBefore = fs::file_size(file.string() + "-wal");
  ASSERT_EQ(write(toChild[1], &ready, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  close(toParent[0]);
  close(toChild[1]);
  // The child's own exits, 1 for a broken pipe and 2 for a commit that went through, end up here
  // as failures, since neither is a death by signal.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer died inside its commit";
  // About 200 rows of 20,000 bytes make 4 MB, roughly twice the cache, so SQLite has to spill
  // pages early. Without that growth the test would prove little: the cut frame would have died in
  // memory.
  EXPECT_GT(fs::file_size(file.string() + "-wal"), journalBefore + 1'000'000u)
      << "uncommitted pages of the cut frame reached the journal";

  LogCapture log;
  auto store = SettingsStore::Open(file);
  EXPECT_TRUE(log.Lines().empty()) << "the store opens cleanly";
  EXPECT_EQ(store->GetInt("frame", -1), kLastWholeFrame);
  for (int k = 0; k < kKeys; ++k)
    ASSERT_EQ(store->GetInt("key" + std::to_string(k), -1), kLastWholeFrame) << "key" << k;
  // The 300 numbered keys and "frame".
  EXPECT_EQ(store->Count(), static_cast<size_t>(kKeys + 1));
}

// A snapshot of the files of an open store, as a crash would leave them: 50 keys in the main
// file, 50 more committed in the write-ahead journal beside it.
fs::path CrashLeftovers(const TempFolder& dir) {
  const fs::path live = dir / "live.db";
  auto store = SettingsStore::Open(live);
  for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
  store->Commit();
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
  // Moves the first 50 keys into the main file and empties the journal, so the second commit is
  // the one thing in it. The store stays open, so closing this extra connection does not remove
  // the journal.
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  for (int i = 50; i < 100; ++i) store->SetInt("key" + std::to_string(i), i);
  store->Commit();
  const fs::path copy = dir / "settings.db";
  // Copied while the store is open: closing the last connection would merge the journal into the
  // main file and delete it. The copy has its own name, so the later close of live.db does not
  // touch it.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(live.string() + suffix, copy.string() + suffix);
  return copy;
}

TEST(SettingsStore, AScribbledSharedMemoryFileIsRebuilt) {
  TempFolder dir;
  const fs::path file = CrashLeftovers(dir);
  // This file is just an index into the journal and can be built again from it. All 100 keys must
  // therefore come back, 50 from the main file and 50 from the journal.
  WriteFile(file.string() + "-shm", std::string(32768, '\x5a'));
  LogCapture log;
  auto store = SettingsStore::Open(file);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(store->Count(), 100u);
  EXPECT_EQ(store->GetInt("key99", -1), 99);
}

TEST(SettingsStore, ADamagedJournalCostsOnlyWhatItHeldAndNothingIsMovedAside) {
  struct Case {
    const char* name;
    void (*damage)(const fs::path& wal);
  } cases[] = {
      {"garbage journal", [](const fs::path& wal) { WriteFile(wal, std::string(10000, '\x33')); }},
      {"torn last frame", [](const fs::path& wal) { fs::resize_file(wal, fs::file_size(wal) - 100); }},
      {"journal lost", [](const fs::path& wal) { fs::remove(wal); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path file = CrashLeftovers(dir);
    // With no index left, SQLite has to read the damaged journal itself to find out what is valid
    // in it.
    fs::remove(file.string() + "-shm");
    c.damage(file.string() + "-wal");
    LogCapture log;
    auto store = SettingsStore::Open(file);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    // Keys 50 to 99 were one transaction. Cutting 100 bytes from the journal's end breaks the
    // frame that marks its commit, so even the undamaged part of it must not show up.
    EXPECT_EQ(store->Count(), 50u) << "the main file's keys are all there, the journal's frame is gone whole";
    EXPECT_EQ(store->GetInt("key49", -1), 49);
    EXPECT_FALSE(store->HasKey("key50"));
    EXPECT_TRUE(MovedAsideStores(dir.path(), "settings.db.bad-").empty());
    store->SetInt("after", 1);
    store->Commit();
    store.reset();
    EXPECT_EQ(SettingsStore::Open(file)->GetInt("after"), 1) << "the store goes on working";
  }
}

// A store of kKeys keys "old", then a writer in rollback-journal mode killed inside a transaction
// that rewrote them all: more than its page cache holds, so changed pages already sit in the
// store file and only the journal beside it can undo them.
constexpr int kJournalKeys = 300;

fs::path StoreWithHotJournal(const TempFolder& dir) {
  const fs::path file = dir / "settings.db";
  {
    auto store = SettingsStore::Open(file);
    for (int k = 0; k < kJournalKeys; ++k) store->SetString("key" + std::to_string(k), "old");
  }
  pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(1);
    // Leaving write-ahead mode needs the file to itself, which is why the store above is closed
    // before the fork. The tiny cache forces changed pages out into the store file, and the BEGIN
    // has no COMMIT, so they stay unconfirmed.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN;", nullptr, nullptr, nullptr);
    for (int k = 0; k < kJournalKeys; ++k) {
      // Written in plain SQL against the store's own table and columns, with results ignored. If
      // the schema changed, these updates would do nothing and no journal would be left for the
      // check below to measure.
      std::string sql = "UPDATE settings SET value = '" + std::string(2000, 'n') + "' WHERE key = 'key" +
                        std::to_string(k) + "'";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer died mid-transaction";
  EXPECT_GT(fs::file_size(file.string() + "-journal"), 0u) << "it left its journal";
  return file;
}

TEST(SettingsStore, ARollbackJournalBesideTheStoreIsRecoveredNotMovedAside) {
  struct Case {
    const char* name;
    fs::path (*make)(const TempFolder& dir);
  } cases[] = {
      {"hot journal of a killed writer", StoreWithHotJournal},
      {"garbage journal",
       [](const TempFolder& dir) {
         const fs::path file = dir / "settings.db";
         {
           auto store = SettingsStore::Open(file);
           for (int k = 0; k < kJournalKeys; ++k) store->SetString("key" + std::to_string(k), "old");
         }
         // These bytes do not form a valid journal header, so there is nothing to roll back, and
         // the store must still open with its keys unchanged.
         WriteFile(file.string() + "-journal", std::string(5000, '\x7e'));
         return file;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path file = c.make(dir);
    LogCapture log;
    auto store = SettingsStore::Open(file);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_TRUE(MovedAsideStores(dir.path(), "settings.db.bad-").empty());
    EXPECT_FALSE(store->SavingFailed());
    ASSERT_EQ(store->Count(), static_cast<size_t>(kJournalKeys));
    // The killed writer had replaced the values with 2000 letters. Reading "old" under each key
    // shows that the pages it had already written were undone.
    for (int k = 0; k < kJournalKeys; ++k) ASSERT_EQ(store->GetString("key" + std::to_string(k)), "old") << k;
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));
    store->SetInt("after", 1);
    store->Commit();
    store.reset();
    EXPECT_EQ(SettingsStore::Open(file)->GetInt("after"), 1) << "the store goes on working";
  }
}

// Runs fn in a child process that cannot write what its permissions forbid (as root, the child
// drops to user nobody); the child's exit status is fn's answer.
int InChildWithoutPrivileges(const std::function<int()>& fn) {
  pid_t child = fork();
  if (child == 0) {
    // The group has to change first: after setuid the process is no longer root and may not change
    // it. Status 100 marks a failed drop, so fn should answer with smaller numbers.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    // _exit ends the child without running the test framework's shutdown a second time. Memory is
    // copied by the fork, so whatever fn changes is lost and its number is all that returns.
    _exit(fn());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal is told apart from a normal exit: SIGKILL, number 9, gives 209.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

TEST(SettingsStore, AStoreThatCannotBeWrittenKeepsItsProgressAndSaysSoOnce) {
  struct Case {
    const char* name;
    fs::perms folder, file;
  } cases[] = {
      {"read-only file", fs::perms::all, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
      {"read-only folder", fs::perms(0555), fs::perms(0666)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path file = dir / "settings.db";
    // Saved and closed while writing is still allowed, so the child finds progress to read.
    SettingsStore::Open(file)->SetInt("Guide", 1);
    fs::permissions(file, c.file);
    fs::permissions(dir.path(), c.folder);
    int answer = InChildWithoutPrivileges([&] {
      LogCapture log;
      auto store = SettingsStore::Open(file);
      if (store->GetInt("Guide") != 1) return 1;  // the stored progress is read
      // Six hundred frames would give hundreds of log lines if a failed save were reported each
      // time; just one is accepted, even after the final Commit.
      for (int frame = 0; frame < 600; ++frame) {
        store->SetInt("frame", frame);
        store->CommitIfDue();
      }
      store->Commit();  // quitting
      if (!store->SavingFailed()) return 2;
      if (log.Count("settings will not be saved") != 1 || log.Lines().size() != 1) {
        for (const auto& line : log.Lines()) std::fprintf(stderr, "%s\n", line.c_str());
        return 3;
      }
      if (log.Lines()[0].find(file.string()) == std::string::npos) return 4;
      return 0;
    });
    // Restored before the checks, so the folder can be opened and removed again even when one of
    // them fails.
    fs::permissions(dir.path(), fs::perms::all);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(SettingsStore::Open(file)->GetInt("Guide"), 1) << "the file is left as it was";
  }
}

TEST(SettingsStore, WriteErrorsAreLoggedOnceAndFrameCommitsBackOffUntilTheStoreRecovers) {
  TempFolder dir;
  auto store = SettingsStore::Open(dir / "settings.db");
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  const auto started = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 300; ++frame) {
    store->SetInt("frame", frame);
    store->CommitIfDue();
  }
  // Each try waits out the lock; only the first of these frames may try.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
  store->Commit();
  EXPECT_EQ(log.Count("settings will not be saved"), 1u);
  EXPECT_TRUE(store->SavingFailed());
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);

  // An explicit Commit does not wait for the back-off to pass: it succeeds right after the lock is
  // gone, clears the failed state and logs the recovery.
  store->Commit();
  EXPECT_FALSE(store->SavingFailed());
  EXPECT_TRUE(log.Contains("written again"));
  // The loop ran from 0 to 299. The skipped frames kept their change pending, so the newest value
  // is what finally reaches the file.
  EXPECT_EQ(SettingsStore::Open(dir / "settings.db")->GetInt("frame"), 299);
}

TEST(SettingsStore, MovingABadFileAsideNeverOverwritesEarlierJournals) {
  TempFolder dir;
  const fs::path file = dir / "settings.db";
  WriteFile(file, "garbage");
  WriteFile(file.string() + "-shm", "this run's shared memory");
  // Journals of an earlier bad file under every name this move could pick in the next seconds.
  std::vector<fs::path> earlier;
  const auto now = std::chrono::system_clock::now();
  // Covers the current second and the two after it, in case the clock moves on before Open picks a
  // name. The stamp has to follow the store's own naming, or the planted files would not stand in
  // its way.
  for (int s = 0; s < 3; ++s) {
    std::time_t t = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(s));
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    earlier.push_back(file.string() + ".bad-" + stamp + "-shm");
    WriteFile(earlier.back(), "earlier journal");
  }
  LogCapture log;
  auto store = SettingsStore::Open(file);
  for (const auto& p : earlier) EXPECT_EQ(ReadFile(p), "earlier journal") << p;
  auto moved = MovedAsideStores(dir.path(), "settings.db.bad-");
  // The planted files end in "-shm" and are filtered out, so just the moved store is counted. Its
  // name must be one whose journal names are free too, not merely one with no store under it.
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadFile(moved[0]), "garbage");
  EXPECT_EQ(ReadFile(moved[0].string() + "-shm"), "this run's shared memory");
}

TEST(StoredSettings, ForwardsToTheInstalledStore) {
  TempFolder dir;
  StoredSettings::Install(SettingsStore::Open(dir / "settings.db"));
  StoredSettings::SetInt("SceneId", 2);
  StoredSettings::SetFloat("GameTime", 12.5f);
  StoredSettings::SetString("OfflineTime", "1");
  EXPECT_EQ(StoredSettings::GetInt("SceneId"), 2);
  EXPECT_TRUE(StoredSettings::HasKey("GameTime"));
  StoredSettings::Commit();
  // Read through a separate store on the same path, which shows that the static Commit reached the
  // file and not just the installed object.
  EXPECT_EQ(SettingsStore::Open(dir / "settings.db")->GetFloat("GameTime"), 12.5f);
  StoredSettings::DeleteKey("SceneId");
  EXPECT_FALSE(StoredSettings::HasKey("SceneId"));
  StoredSettings::DeleteAll();
  EXPECT_FALSE(StoredSettings::HasKey("OfflineTime"));
  // Replacing the store commits the old one first.
  StoredSettings::SetInt("beforeSwap", 1);
  // Also takes the file-backed store out of the static slot before the temporary folder goes away,
  // so later code does not hold a store on a deleted file.
  StoredSettings::Install(SettingsStore::InMemory());
  EXPECT_FALSE(StoredSettings::HasKey("beforeSwap"));
  EXPECT_EQ(SettingsStore::Open(dir / "settings.db")->GetInt("beforeSwap"), 1);
}

}  // namespace
}  // namespace eng
