#include "data/util/package_files.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/content_files.hpp"
#include "engine/platform/paths.hpp"

namespace GF {

std::optional<std::string> ReadPackageText(const std::filesystem::path& root, std::string_view relativePath) {
  std::filesystem::path full = root / std::filesystem::path(std::string(relativePath));
  if (!eng::Paths::IsSafeRelativePath(relativePath)) {
    eng::Log::Error("error : " + full.string() + " (the path leaves the data folder)");
    return std::nullopt;
  }
  eng::ReadResult read = eng::ReadTextFile(full);
  if (!read.ok) {
    eng::Log::Error("error : " + full.string());
    return std::nullopt;
  }
  return std::move(read.text);
}

}  // namespace GF
