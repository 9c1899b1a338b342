// The game executable: in a desktop window until it is closed (or for --seconds of game time once
// the map plays), or headless: the start-up procedures to the map, then frames for the asked time.
//   drivingschool [--headless] [--seconds N] [--screenshot FILE] [--data-dir DIR] [--content-dir DIR]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <string>
#include <string_view>

#include "game/game_app.hpp"

namespace {

void PrintUsage() {
  std::fprintf(stderr,
               "usage: drivingschool [--headless] [--seconds N] [--screenshot FILE] [--data-dir DIR] [--content-dir DIR]\n"
               "  --headless         run without a window (machines without a display)\n"
               "  --seconds N        game seconds to run once the map is playing (default: headless 10,\n"
               "                     in a window until it is closed)\n"
               "  --screenshot FILE  a PNG of the last frame when a window run ends\n"
               "  --data-dir DIR     the writable folder (stored settings, analytics, crash reports)\n"
               "  --content-dir DIR  the read-only package folder (default: content/)\n");
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

// The package folder when neither --content-dir nor $GAME_CONTENT_DIR names one: "content" next
// to the executable, else the source tree's folder this build was made from.
std::filesystem::path DefaultContentDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && std::filesystem::is_directory(exe.parent_path() / "content", ec)) return exe.parent_path() / "content";
  return GAME_CONTENT_DIR;
}

// A value for a flag: the next argument, or the text after '='.
bool TakeValue(int argc, char** argv, int& i, std::string_view flag, std::string& value) {
  std::string_view arg = argv[i];
  if (arg == flag) {
    if (i + 1 >= argc) return false;
    value = argv[++i];
    return true;
  }
  if (arg.size() > flag.size() + 1 && arg.substr(0, flag.size()) == flag && arg[flag.size()] == '=') {
    value = std::string(arg.substr(flag.size() + 1));
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  GF::GameAppOptions options;
  bool headless = false;
  bool secondsGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string value;
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    } else if (TakeValue(argc, argv, i, "--seconds", value)) {
      char* end = nullptr;
      options.seconds = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || !(options.seconds >= 0)) {
        std::fprintf(stderr, "error: --seconds needs a number of seconds, 0 or more (got '%s')\n", value.c_str());
        return GF::GameAppResult::kSetupFailed;
      }
      secondsGiven = true;
    } else if (TakeValue(argc, argv, i, "--screenshot", value)) {
      options.screenshot = value;
    } else if (TakeValue(argc, argv, i, "--data-dir", value)) {
      options.dataDir = value;
    } else if (TakeValue(argc, argv, i, "--content-dir", value)) {
      options.contentDir = value;
    } else {
      std::fprintf(stderr, "error: unknown or incomplete option '%s'\n", argv[i]);
      PrintUsage();
      return GF::GameAppResult::kSetupFailed;
    }
  }
  const char* envContent = std::getenv("GAME_CONTENT_DIR");
  if (options.contentDir.empty() && !(envContent && *envContent)) options.contentDir = DefaultContentDir();
  if (!headless && !HasDisplay()) {
    std::printf("No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless.\n");
    headless = true;
  } else if (headless) {
    std::printf("Running headless.\n");
  }
  if (headless && !options.screenshot.empty())
    std::printf("A screenshot needs the window: --screenshot is ignored when headless.\n");
  std::fflush(stdout);

  options.window = !headless;
  if (options.window && !secondsGiven) options.seconds = std::numeric_limits<double>::infinity();
  GF::GameAppResult result = headless ? GF::RunHeadless(options) : GF::RunGame(options);
  if (result.exitCode == GF::GameAppResult::kOk)
    std::printf("done: %.1f s of game time\n", result.gameSeconds);
  return result.exitCode;
}
