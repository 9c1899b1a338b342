/*
 * Answers each folder query from a list of sources tried in order: an override stored by a setter,
 * then the environment, then a place beside the executable. ApplyCommandLine fills the overrides
 * through the setters, so it must run before the first query it is meant to affect. Answers are
 * not cached, so a later query sees a later override. The name checks look at text alone and never
 * touch the disk.
 */
#include "engine/platform/paths.hpp"

#include <cstdlib>
#include <optional>
#include <system_error>

#include "engine/core/log.hpp"

namespace eng {
namespace fs = std::filesystem;

namespace {
std::optional<fs::path>& ContentOverride() {
  static std::optional<fs::path> dir;
  return dir;
}
std::optional<fs::path>& WritableOverride() {
  static std::optional<fs::path> dir;
  return dir;
}

fs::path ExecutableDir() {
  std::error_code ec;
  // On Linux this link names the running binary, so the result does not depend on where the game
  // was started; the working directory is used only when the link cannot be read.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path DefaultWritableDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is passed over, since it would make the folder move with the working
  // directory.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "drivingschool";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "drivingschool";
  return ExecutableDir() / "userdata";
}
}  // namespace

fs::path Paths::ContentDir() {
  if (ContentOverride()) return *ContentOverride();
  const char* env = std::getenv("GAME_CONTENT_DIR");
  if (env && *env) return fs::path(env);
  return ExecutableDir() / "content";
}

fs::path Paths::WritableDir() {
  fs::path dir = WritableOverride() ? *WritableOverride() : DefaultWritableDir();
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The path is returned even after a failure, so callers meet the error when they open a file
  // there.
  if (ec) Log::Error("Cannot create the data folder '" + dir.string() + "': " + ec.message());
  return dir;
}

void Paths::SetContentDir(fs::path dir) { ContentOverride() = std::move(dir); }
void Paths::SetWritableDir(fs::path dir) { WritableOverride() = std::move(dir); }

void Paths::ApplyCommandLine(int argc, const char* const* argv) {
  struct Flag {
    std::string_view name;
    void (*apply)(fs::path);
  } flags[] = {{"--content-dir", &Paths::SetContentDir}, {"--data-dir", &Paths::SetWritableDir}};
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    for (const Flag& f : flags) {
      if (arg == f.name && i + 1 < argc) {
        // Stepping i here consumes the value, so the outer loop does not read it as a flag; arg
        // still views the flag itself.
        f.apply(argv[++i]);
      } else if (arg.size() > f.name.size() + 1 && arg.substr(0, f.name.size()) == f.name &&
                 arg[f.name.size()] == '=') {
        f.apply(std::string(arg.substr(f.name.size() + 1)));
      }
    }
  }
}

bool Paths::IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

bool Paths::IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // An empty part fails too, so "a//b" and "a/" are both refused.
    if (!IsSafeName(part)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string QuotedPath(const fs::path& path) {
  // Appended piece by piece: g++ 12 at -O3 misreads "'" + std::string as an overlapping copy.
  std::string out;
  out += '\'';
  out += path.string();
  out += '\'';
  return out;
}

}  // namespace eng
