// The built game, headless on a fully built and staffed map 1, killed with SIGKILL at seeded
// random moments: after every kill the store passes SQLite's integrity check, its counters agree
// with its lists, and the next start loads without an error line and brings back exactly the
// students of the last commit. Found with `ctest -L crash`.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/store/player_data.hpp"
#include "data/store/serialization.hpp"
#include "game/map_run_fixture.hpp"

namespace GF::test {
namespace {

using MV = PlayerData::MapValue;
using Seconds = std::chrono::duration<double>;

constexpr unsigned kSeed = 22;
constexpr int kKills = 24;
constexpr int kLargestTier = 1;  // capacity 70

// SQLite's own verdict on the file and the write-ahead log beside it.
std::string IntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string error = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return error;
  }
  std::string verdict;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (!verdict.empty()) verdict += "; ";
      verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
  } else {
    verdict = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return verdict;
}

// What the last commit holds of the map's population.
struct Committed {
  int count = 0;
  int capacity = 0;
  std::vector<StudentData> students, temporary;
};

std::vector<StudentData> StoredList(const eng::SettingsStore& store, MV value) {
  const std::string text = store.GetString(PlayerData::MapKey(value, 0));
  if (text.empty()) return {};
  auto list = FromJson<Serialization<StudentData>>(text, PlayerData::MapKey(value, 0));
  EXPECT_TRUE(list) << PlayerData::MapKey(value, 0) << " does not read back: " << text.substr(0, 200);
  return list ? list->Data : std::vector<StudentData>{};
}

// A record as it must come back: mended as the restore mends it, its activity drawn anew.
eng::Json Comparable(StudentData d, const std::string& key) {
  d.Mend(key);
  d.curState = 0;
  return ToJsonValue(d);
}

std::vector<eng::Json> Comparable(const std::vector<StudentData>& list, const std::string& key) {
  std::vector<eng::Json> out;
  for (const StudentData& d : list) out.push_back(Comparable(d, key));
  return out;
}

std::vector<eng::Json> Comparable(const std::vector<GameManager::PopulationEntry>& list, const std::string& key) {
  std::vector<eng::Json> out;
  for (const auto& e : list) out.push_back(Comparable(*e.record, key));
  return out;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CrashSafety : public ::testing::Test, public MapRunFixture {
 protected:
  void SetUp() override {
    PrepareRun(0);
    auto stored = Settings();
    stored->SetInt(StoredKeys::MapIndexKey(StoredKeys::SchoolLevel, 0), kLargestTier);
    stored->SetInt(StoredKeys::NewVersion, 1);
    stored->Commit();
  }
  void TearDown() override { FinishRun(); }

  std::filesystem::path StoreFile() const { return options_.dataDir / "settings.db"; }

  // A copy of the store as the killed game left it (file and write-ahead log), so that looking at
  // it leaves the game's own recovery of the original to the next start.
  std::filesystem::path CopyOfKilledStore() {
    const std::filesystem::path dir = folder_.path() / "killed";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* suffix : {"", "-wal"}) {
      std::filesystem::path from = StoreFile();
      from += suffix;
      if (std::filesystem::exists(from)) std::filesystem::copy_file(from, dir / ("settings.db" + std::string(suffix)));
    }
    return dir / "settings.db";
  }

  static Committed ReadCommitted(const std::filesystem::path& file) {
    Committed c;
    auto store = eng::SettingsStore::Open(file);
    c.count = store->GetInt(PlayerData::MapKey(MV::CurStudentCount, 0));
    c.capacity = store->GetInt(PlayerData::MapKey(MV::MaxStudentCount, 0));
    c.students = StoredList(*store, MV::StudentData);
    c.temporary = StoredList(*store, MV::TemporaryData);
    return c;
  }

  // The game as its own process on the data folder, its output in log; killed by the caller.
  pid_t Launch(const std::filesystem::path& log) {
    const std::string dataDir = options_.dataDir.string(), logFile = log.string();
    std::vector<std::string> args = {GAME_EXECUTABLE, "--headless", "--seconds", "100000",
                                     "--data-dir",    dataDir,      "--content-dir", GAME_CONTENT_DIR};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
      }
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  // Waits until the child's output holds text; false when it ended or the time ran out.
  static bool WaitForOutput(pid_t pid, const std::filesystem::path& log, const std::string& text, Seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (ReadText(log).find(text) != std::string::npos) return true;
      if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // A start of the game in this process on the killed store, for a moment: the error lines of the
  // whole run, and the population as the school opened. Then the exam graduates the given number
  // of students, as its window does, so the next run has places to fill.
  struct Restart {
    GameAppResult result;
    std::vector<std::string> errors;
    bool opened = false;
    int count = -1, places = -1;
    std::vector<eng::Json> students, temporary;
  };
  Restart RestartInProcess(int graduates) {
    Restart r;
    options_.seconds = 0.5;
    options_.onFrame = [&r, graduates](eng::World&) {
      GameManager* gm = GameManager::Instance;
      if (r.opened || !gm || !gm->HasBegun()) return;
      r.opened = true;
      r.count = gm->CurStudentCount();
      r.places = gm->fakeStudentCount;
      r.students = Comparable(gm->Students, PlayerData::MapKey(MV::StudentData, 0));
      r.temporary = Comparable(gm->TemporaryStudents, PlayerData::MapKey(MV::TemporaryData, 0));
      gm->Graduate(graduates);
    };
    DataTableManager::Instance().DestroyAllDataTables();
    eng::Log::Sink previous = eng::Log::SetSink([&r](eng::LogLevel level, std::string_view text) {
      if (level >= eng::LogLevel::Error) r.errors.emplace_back(text);
    });
    r.result = RunHeadless(options_);
    eng::Log::SetSink(std::move(previous));
    options_.onFrame = {};
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());  // the file is the next child's
    return r;
  }
};

TEST_F(CrashSafety, AFullMapOneKilledAtRandomMomentsRestartsWithTheStudentsOfTheLastCommit) {
  // The school as a player with unlimited money leaves it, with students enrolled and saved.
  options_.seconds = 90;
  bool bought = false;
  options_.onFrame = [&bought](eng::World&) {
    if (bought || !Map::Instance || !GameManager::Instance) return;
    bought = true;
    BuyAndHireEverything(*Map::Instance);
  };
  std::vector<std::string> badLines;
  ASSERT_EQ(PlayHeadless(&badLines).exitCode, GameAppResult::kOk);
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  ASSERT_TRUE(bought);
  EXPECT_EQ(badLines, std::vector<std::string>{});
  const Committed prepared = ReadCommitted(StoreFile());
  ASSERT_EQ(prepared.capacity, 70);
  ASSERT_GT(prepared.students.size(), 0u) << "nobody enrolled in the preparing run";

  std::mt19937 rng(kSeed);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::uniform_int_distribution<int> graduates(3, 12);
  constexpr double kPlayWindow = 2.5;  // wall seconds after the map loaded
  double startup = 1.0;                // wall seconds from launch to the map, as last measured
  size_t grew = 0;  // kills after which the last commit held more students than the start had
  for (int round = 0; round < kKills; ++round) {
    // Every fourth kill falls in the start-up (the store read, the school opened and the lists
    // restored and saved), the others while the map plays.
    const bool inStartup = round % 4 == 3;
    const double wait = share(rng) * (inStartup ? startup * 1.2 : kPlayWindow);
    SCOPED_TRACE(testing::Message() << "kill " << round << " (seed " << kSeed << "), " << wait << " s after "
                                    << (inStartup ? "the launch" : "the map loaded"));
    const size_t before = ReadCommitted(StoreFile()).students.size();
    const std::filesystem::path log = folder_.path() / ("child-" + std::to_string(round) + ".log");
    const auto launched = std::chrono::steady_clock::now();
    const pid_t pid = Launch(log);
    ASSERT_GT(pid, 0);
    if (!inStartup) {
      if (!WaitForOutput(pid, log, "map loaded:", Seconds(120))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "the game did not load the map:\n" << ReadText(log);
      }
      startup = Seconds(std::chrono::steady_clock::now() - launched).count();
    }
    std::this_thread::sleep_for(Seconds(wait));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended on its own:\n" << ReadText(log);

    const std::filesystem::path killed = CopyOfKilledStore();
    ASSERT_EQ(IntegrityCheck(killed), "ok");
    const Committed last = ReadCommitted(killed);
    EXPECT_EQ(last.count, static_cast<int>(last.students.size() + last.temporary.size()))
        << "the stored count is not the stored lists' size";
    ASSERT_LE(last.students.size(), static_cast<size_t>(last.capacity));
    grew += last.students.size() > before;

    const Restart again = RestartInProcess(graduates(rng));
    ASSERT_EQ(again.result.exitCode, GameAppResult::kOk);
    EXPECT_EQ(again.errors, std::vector<std::string>{});
    ASSERT_TRUE(again.opened);
    EXPECT_EQ(again.students, Comparable(last.students, PlayerData::MapKey(MV::StudentData, 0)));
    EXPECT_EQ(again.temporary, Comparable(last.temporary, PlayerData::MapKey(MV::TemporaryData, 0)));
    EXPECT_EQ(again.count, static_cast<int>(again.students.size() + again.temporary.size()));
    EXPECT_EQ(again.places, static_cast<int>(again.students.size()));
    if (HasFailure()) {
      const std::string output = ReadText(log);
      ADD_FAILURE() << "the end of the killed game's output:\n" << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
      break;
    }
  }
  RecordProperty("KillsAfterNewStudents", static_cast<int>(grew));
  EXPECT_GT(grew, 0u) << "no kill came after a new student was committed; the kills test nothing";
}

}  // namespace
}  // namespace GF::test
