// Blocking whole-file text reads from the read-only package folder (content/).
#pragma once
#include <filesystem>
#include <string>

namespace eng {

struct ReadResult {
  bool ok = false;
  std::string text;
  std::string error;  // names the full path and the reason when !ok
};

// Reads "GameData/Config.json" and the like below Paths::ContentDir(). A path that would leave
// the folder (absolute, "..", backslashes) is refused without touching the disk.
ReadResult ReadContentText(const std::string& relativePath);
// The whole of any file; used by the content and asset readers.
ReadResult ReadTextFile(const std::filesystem::path& file);

}  // namespace eng
