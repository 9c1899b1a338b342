// Where the game's files live: the read-only package data (content/) and the per-user
// writable folder; and the test that keeps names taken from data inside their folder.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

struct Paths {
  // Read-only package data: set explicitly (flag), else $GAME_CONTENT_DIR, else "content"
  // next to the executable.
  static std::filesystem::path ContentDir();
  // Per-user writable folder: set explicitly (flag), else $XDG_DATA_HOME/drivingschool, else
  // ~/.local/share/drivingschool. Created when first asked for.
  static std::filesystem::path WritableDir();
  static void SetContentDir(std::filesystem::path dir);
  static void SetWritableDir(std::filesystem::path dir);
  // Takes "--content-dir PATH", "--content-dir=PATH", "--data-dir PATH" and "--data-dir=PATH";
  // every other argument is left for the caller.
  static void ApplyCommandLine(int argc, const char* const* argv);

  // A single file or folder name: not empty, no '/' or '\\', not ".", no "..", no NUL.
  static bool IsSafeName(std::string_view name);
  // A relative path of safe names ("GameData/Config.json"); absolute paths and ".." are refused.
  static bool IsSafeRelativePath(std::string_view path);
};

// 'path' as log lines show a file.
std::string QuotedPath(const std::filesystem::path& path);

}  // namespace eng
