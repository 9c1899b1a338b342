// The game's run loop for the executable, the tests and the benchmark: installs the stored
// settings and services, registers the component types, builds the launcher, steps frames
// (headless, or in a desktop window) until the start-up reached the game-main procedure and for
// the asked game time (or until the window is closed), and saves on the way out. A start-up that
// does not finish in time ends the run with an error that names the failing files.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace GF {

struct GameAppOptions {
  std::filesystem::path contentDir;  // empty: eng::Paths' choice
  std::filesystem::path dataDir;     // empty: eng::Paths' choice
  double seconds = 10;               // game seconds to run once the map is playing
  double startupTimeout = 30;        // seconds of the run's clock for the start-up
  double frameSeconds = 1.0 / 30.0;
  bool inMemorySettings = false;     // no settings file (benchmarks)
  bool keepServices = false;         // tests install their own service stand-ins
  std::function<void(const std::string&)> print;  // progress lines; stdout when empty

  // The desktop window (RunGame only): a run that cannot open one says so and goes headless.
  bool window = false;
  int windowWidth = 540;
  int windowHeight = 960;
  double targetFps = 30;
  std::filesystem::path screenshot;  // a PNG of the last frame at the end of a window run
  std::function<void(eng::World&)> onFrame;  // after every frame (tests read the world)
};

struct GameAppResult {
  static constexpr int kOk = 0;
  static constexpr int kSetupFailed = 1;
  static constexpr int kStartupTimedOut = 2;
  static constexpr int kSettingsNotSaved = 3;  // the run went on, but progress did not reach the store

  int exitCode = kOk;
  bool reachedGameMain = false;
  std::vector<std::string> steps;  // procedures entered, in order
  std::string mapScene;            // the scene loaded when the game-main procedure was entered
  int sceneRow = 0;
  double wallSecondsToGameMain = 0;
  double gameSeconds = 0;          // game time at the end of the run
  std::vector<std::string> errors; // what kept the start-up from finishing
  bool windowed = false;           // the run had a window
  bool closed = false;             // the player closed the window
};

// Never opens a window, whatever the options say.
GameAppResult RunHeadless(const GameAppOptions& options);
// In a window when the options ask for one and one opens, else headless.
GameAppResult RunGame(const GameAppOptions& options);

}  // namespace GF
