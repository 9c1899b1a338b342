/*
 * Runs the game from set-up to saved settings. RunGame and RunHeadless only choose a host; Run
 * does the rest with the same code for both. It puts paths, settings and services in place before
 * it builds the world and loads the launcher into it. Frames then step in two loops, one until the
 * game-main procedure is current and one for the asked play time, and both end early on a quit
 * request or a closed window. Failures go into the result as an exit code and error lines.
 */
#include "game/game_app.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "data/util/design_data_report.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/local_device.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/startup/client.hpp"
#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_launcher.hpp"
#include "framework/startup/procedure_component.hpp"
#include "framework/startup/procedure_game_main.hpp"
#include "framework/startup/procedure_preload.hpp"
#include "game/frame_host.hpp"
#include "game/hooks.hpp"
#include "game/register_components.hpp"
#include "services/app_pause.hpp"
#include "services/union.hpp"

namespace GF {

namespace {

using Clock = std::chrono::steady_clock;

// Forwards every line to the previous sink and keeps the errors of the run.
class ErrorRecorder {
 public:
  // The sink captures this object, which therefore must stay in place while installed; the
  // destructor puts the previous sink back. Errors are copied into strings because the sink
  // receives only a view of the text.
  ErrorRecorder() {
    previous_ = eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
      if (level >= eng::LogLevel::Error) errors_.emplace_back(text);
      if (previous_)
        previous_(level, text);
      else
        std::fprintf(stderr, "[%s] %.*s\n", eng::Log::LevelName(level), static_cast<int>(text.size()), text.data());
    });
  }
  ~ErrorRecorder() { eng::Log::SetSink(std::move(previous_)); }
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  eng::Log::Sink previous_;
  std::vector<std::string> errors_;
};

GameAppResult Run(const GameAppOptions& options, FrameHost& host);

}  // namespace

GameAppResult RunHeadless(const GameAppOptions& options) {
  auto host = MakeHeadlessHost(options.frameSeconds);
  return Run(options, *host);
}

GameAppResult RunGame(const GameAppOptions& options) {
  if (!options.window) return RunHeadless(options);
  std::string error;
  auto host = MakeWindowHost(options, error);
  if (!host) {
    const std::string line = "No window (" + error + "): running headless.";
    if (options.print)
      options.print(line);
    else
      std::printf("%s\n", line.c_str());
    return RunHeadless(options);
  }
  return Run(options, *host);
}

namespace {

GameAppResult Run(const GameAppOptions& options, FrameHost& host) {
  const auto started = Clock::now();
  GameAppResult result;
  result.windowed = host.Windowed();
  auto print = [&](const std::string& line) {
    if (options.print) {
      options.print(line);
    } else {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);  // in order with the log lines on stderr
    }
  };

  // Both folders are set before the settings store opens, as its path comes from WritableDir.
  if (!options.contentDir.empty()) eng::Paths::SetContentDir(options.contentDir);
  if (!options.dataDir.empty()) eng::Paths::SetWritableDir(options.dataDir);
  if (!options.inMemorySettings) {
    // A run whose progress cannot be saved is refused up front, not reported as a success.
    const std::filesystem::path dataDir = eng::Paths::WritableDir();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Whether the folder exists decides, not ec, which only adds detail to the message.
    if (!std::filesystem::is_directory(dataDir)) {
      result.exitCode = GameAppResult::kSetupFailed;
      result.errors.push_back("Cannot use the data folder '" + dataDir.string() + "'" + (ec ? ": " + ec.message() : ""));
      print("error: " + result.errors.back());
      return result;
    }
  }
  eng::StoredSettings::Install(options.inMemorySettings ? eng::SettingsStore::InMemory()
                                                        : eng::SettingsStore::Open(eng::Paths::WritableDir() / "settings.db"));
  bool quitAsked = false;
  if (!options.keepServices) {
    auto device = std::make_unique<eng::LocalDevice>();
    // A quit request only raises a flag that both loops test before the next frame, so the current
    // frame and the saving below still run.
    device->SetQuitHandler([&quitAsked] { quitAsked = true; });
    eng::Device::Install(std::move(device));
  }
  RegisterAllComponentTypes();
  InstallGameHooks();
  Client::ResetClassFields();
  Union::Reset();
  AppPause::Reset();

  // Declared before the world, so errors logged while the world is destroyed still pass through
  // it.
  ErrorRecorder recorder;
  GameAppResult* out = &result;  // for the observer, which outlives no frame of this run
  {
    // The inner scope destroys the world before StoredSettings::Commit below, so settings stored
    // during its teardown are part of that commit.
    eng::World world;
    world.contentDir = eng::Paths::ContentDir();
    eng::AttachPlatformServices(world);
    LauncherLoadResult launcher = LoadLauncher(world, DefaultLauncherFile());
    if (!launcher.ok) {
      result.exitCode = GameAppResult::kSetupFailed;
      result.errors.push_back("Cannot build the launcher: " + launcher.error);
      print("error: " + result.errors.back());
      return result;
    }
    ProcedureComponent* procedures = GameEntry::Procedure();
    if (!procedures) {
      result.exitCode = GameAppResult::kSetupFailed;
      result.errors.push_back("The launcher holds no procedure component.");
      print("error: " + result.errors.back());
      return result;
    }
    // reachedGameMain is still false when the game-main procedure is first entered, so that map is
    // reported after the start-up loop, once its frame has finished.
    procedures->Fsm().SetChangeObserver([out, &print, &world](const ProcedureBase*, const ProcedureBase& to) {
      out->steps.push_back(to.Name());
      print(std::string("procedure: ") + to.Name());
      // Every later change of map is reported as it is entered; the first one below.
      if (out->reachedGameMain && std::string_view(to.Name()) == "ProcedureGameMain") {
        auto loaded = world.Scenes().LoadedNames();
        print("map loaded: " + (loaded.empty() ? std::string("none") : loaded.back()) + " (map index " +
              std::to_string(Client::SceneIndex) + ")");
      }
    });

    host.Attach(world);
    // One frame as the host drives it; false once the player closed the window.
    auto frame = [&]() {
      // No value means the window was closed, so the world is not stepped again. Otherwise the
      // order is fixed: the step, then drawing and pacing in EndFrame, then onFrame, which sees
      // the finished frame.
      std::optional<double> dt = host.BeginFrame();
      if (!dt) {
        result.closed = true;
        return false;
      }
      world.Step(*dt);
      host.EndFrame();
      if (options.onFrame) options.onFrame(world);
      return true;
    };

    // Start-up: frames until the game-main procedure runs.
    while (!quitAsked && world.clock().unscaledTime < options.startupTimeout) {
      if (!frame()) break;
      if (procedures->Fsm().CurrentIs<ProcedureGameMain>()) break;
    }
    print(DesignDataReport::Summary());
    if (procedures->Fsm().CurrentIs<ProcedureGameMain>()) {
      result.reachedGameMain = true;
      result.wallSecondsToGameMain = std::chrono::duration<double>(Clock::now() - started).count();
      result.sceneRow = procedures->Fsm().GetInt("NextSceneId").value_or(0);
      auto loaded = world.Scenes().LoadedNames();
      result.mapScene = loaded.empty() ? "" : loaded.back();
      char line[160];
      std::snprintf(line, sizeof line, "map loaded: %s (scene row %d, map index %d) after %.1f s of game time, %.0f ms",
                    result.mapScene.c_str(), result.sceneRow, Client::SceneIndex, world.clock().time,
                    result.wallSecondsToGameMain * 1000.0);
      print(line);
      // Play time counts from here, not from the start of the run: reaching the map at 4 s with
      // seconds = 10 sets the end at 14 s.
      const double end = world.clock().time + options.seconds;
      // The 1e-9 margin keeps rounding in the summed steps from adding a frame. frame() stands
      // last so that no frame is stepped once the time is up.
      while (!quitAsked && world.clock().time < end - 1e-9 && frame()) {
      }
      print("ran " + std::to_string(static_cast<long long>(world.clock().frameCount)) + " frames");
    } else if (result.closed) {
      print("closed before the map was loaded");
    } else if (!quitAsked) {
      // Only a start-up that ran out of time gets this code; a closed window or a quit request
      // during start-up leaves kOk.
      result.exitCode = GameAppResult::kStartupTimedOut;
      ProcedureBase* current = procedures->CurrentProcedure();
      std::string where = current ? current->Name() : "no procedure";
      print("error: the start-up did not reach the game-main procedure within " +
            std::to_string(static_cast<int>(options.startupTimeout)) + " s of the run's clock; it waits in " + where);
      if (auto* preload = procedures->Fsm().Get<ProcedurePreload>(); preload && current == preload) {
        for (const auto& f : preload->Failures()) {
          result.errors.push_back(f.assetName + ": " + f.errorMessage);
          print("error: " + result.errors.back());
        }
      }
      // Falls back to the errors logged during the run when the preload procedure named no failed
      // asset.
      if (result.errors.empty()) {
        result.errors = recorder.Errors();
        for (const auto& e : result.errors) print("error: " + e);
      }
    }
    result.gameSeconds = world.clock().time;
    host.Finish();
    // Leaving is a pause first (offline time, play time), then the app root's own save.
    AppPause::Notify(true);
  }
  eng::StoredSettings::Commit();
  // A run that already failed keeps its own exit code, which says more than a saving error would.
  if (result.exitCode == GameAppResult::kOk && eng::StoredSettings::SavingFailed()) {
    result.exitCode = GameAppResult::kSettingsNotSaved;
    result.errors.push_back("The settings of this run were not saved to '" +
                            eng::StoredSettings::Current().File().string() + "'");
    print("error: " + result.errors.back());
  }
  Union::Reset();
  return result;
}

}  // namespace
}  // namespace GF
