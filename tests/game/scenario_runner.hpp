// Seeded play-throughs of a shipped map as test tooling: a scenario file (tests/scenarios/*.json)
// gives the seed, the starting store, the map, the length of play and a timed script of the
// player's actions (the calls the windows make), optionally with a sensible player that buys the
// cheapest useful thing first and hires whenever a piece wants staff. The run is checked by the
// invariant checker every game second and ends in a summary of the school.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "game/invariant_checker.hpp"
#include "game/map_run_fixture.hpp"

namespace GF::test {

// A scenario that cannot be read: the message starts with "file:line: ".
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ScenarioAction {
  enum class Kind { Unlock, LevelUp, Hire };
  double at = 0;  // game seconds after the school opened
  Kind kind = Kind::Unlock;
  std::string building;  // Unlock: the building's row name
  std::string piece;     // LevelUp, Hire: the piece's GUID
  int staffRow = 0;      // Hire: the staff row to roll from (0: the building's own row)
  int line = 0;          // where the action stands in its file
};

struct ScenarioStoreValue {
  std::string name;  // as written in the file ("Money", "GUIDE", "Building.M1baomingchu")
  eng::Json value;
  int line = 0;
};

struct Scenario {
  std::string file;  // the name errors give
  std::string name;
  uint64_t seed = 1;
  int mapIndex = 0;  // 0-2 (the file says "map": 1-3)
  double minutes = 1;
  double frameSeconds = 1.0 / 30.0;
  float timeScale = 1;
  bool sensiblePlayer = false;
  std::vector<ScenarioStoreValue> store;
  std::vector<ScenarioAction> script;
};

// Throws ScenarioError naming the file and line of what is wrong.
Scenario ParseScenario(std::string_view text, const std::string& file);
Scenario LoadScenario(const std::filesystem::path& file);
// The folder of the checked-in scenarios and of their golden summaries (golden/).
std::filesystem::path ScenarioDir();

// The stored key a scenario's store name stands for on that map; empty when the name is unknown.
std::string StoredKeyOf(std::string_view name, int mapIndex);

struct ScenarioResult {
  GameAppResult app;
  eng::Json summary;              // written at the end of play
  std::string summaryText;        // the same as indented JSON, one value a line
  std::vector<std::string> errors;  // the scenario's own errors ("file:line: ...")
  std::vector<std::string> faults;  // invariant faults
  std::map<std::string, std::string> stored;  // every stored setting after the run, as text
  size_t storeBytes = 0;                      // the settings file's size after the run
};

// Per-run hooks for tests that need more than the scenario says.
struct ScenarioHooks {
  std::function<void()> beforeRun;           // after the stand-ins are installed, before the game
  std::function<void(eng::World&)> onOpen;   // once, when the school has opened
  std::function<void(eng::World&)> onFrame;  // after every frame of play
};

class ScenarioRunner : protected MapRunFixture {
 public:
  ~ScenarioRunner() { FinishRun(); }
  // Plays the scenario in a fresh data folder of that name (several runs keep apart).
  ScenarioResult PlayScenario(const Scenario& scenario, const std::string& dataName = "data", const ScenarioHooks& hooks = {});
};

// Compares a summary with the golden file of that name; an empty text when they agree, else a
// line diff. With GOLDEN_UPDATE=1 in the environment the golden file is written instead.
std::string CompareWithGolden(const std::string& summaryText, const std::string& goldenName);

}  // namespace GF::test
