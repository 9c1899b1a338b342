/*
 * Turns an asset name into a file in the bundle's folder, reads it by kind and keeps the result in
 * a map for that kind, so a repeated request gives back the same shared object without touching
 * the disk. The loaders go through the same steps: name check, map, file test, read, store. Only
 * successes are stored, so a file that was missing or malformed is looked for again at the next
 * request. A missing file gives none silently, while a refused name or a failed read is logged.
 */
#include "engine/platform/asset_bundle.hpp"

#include <system_error>

#include "engine/core/log.hpp"
#include "engine/platform/content_files.hpp"
#include "engine/platform/media_info.hpp"
#include "engine/platform/paths.hpp"

namespace eng {
namespace fs = std::filesystem;

std::unique_ptr<AssetBundle> AssetBundle::Open(const fs::path& root, const std::string& name) {
  if (!Paths::IsSafeName(name)) {
    Log::Error("Refused to open the asset bundle '" + name + "': not a plain folder name");
    return nullptr;
  }
  fs::path folder = root / name;
  // With an error_code the test answers false instead of throwing, so a folder that cannot be
  // examined is reported as not found.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    Log::Error("Asset bundle '" + name + "' not found at '" + folder.string() + "'");
    return nullptr;
  }
  // The constructor is private, which make_unique cannot reach, hence the plain new.
  return std::unique_ptr<AssetBundle>(new AssetBundle(name, std::move(folder)));
}

bool AssetBundle::Accepts(const std::string& asset) const {
  if (Paths::IsSafeName(asset)) return true;
  Log::Error("Refused to load the asset '" + asset + "' from bundle '" + name_ + "': not a plain asset name");
  return false;
}

// The extension is appended as text, so a dot in the name survives: "click.v2" with ".wav" gives
// "click.v2.wav", where replace_extension would drop the "v2".
fs::path AssetBundle::FileOf(const std::string& asset, const char* extension) const {
  return folder_ / (asset + extension);
}

namespace {
bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}
}  // namespace

std::shared_ptr<const Json> AssetBundle::LoadJson(const std::string& asset) {
  if (!Accepts(asset)) return nullptr;
  if (auto it = json_.find(asset); it != json_.end()) return it->second;
  fs::path file = FileOf(asset, ".json");
  // Absence is an ordinary answer here, so it is tested before the read, whose failure would be
  // logged as an error.
  if (!IsFile(file)) return nullptr;
  ReadResult read = ReadTextFile(file);
  if (!read.ok) {
    Log::Error("Asset: " + read.error);
    return nullptr;
  }
  try {
    // If parsing throws, the emplace below is not reached and the map gets no entry.
    auto parsed = std::make_shared<const Json>(ParseJson(read.text));
    json_.emplace(asset, parsed);
    return parsed;
  } catch (const Json::parse_error& e) {
    Log::Error("Asset '" + file.string() + "' is not valid JSON: " + e.what());
    return nullptr;
  }
}

// Works on the document LoadJson keeps, so only the Template around it is new at each call. A file
// holding an array still loads as JSON but is refused here.
std::optional<Template> AssetBundle::LoadTemplate(const std::string& asset) {
  std::shared_ptr<const Json> root = LoadJson(asset);
  if (!root) return std::nullopt;
  if (!root->is_object()) {
    Log::Error("Asset '" + FileOf(asset, ".json").string() + "' is not a template: expected a JSON object");
    return std::nullopt;
  }
  return Template(root, FileOf(asset, ".json").string());
}

std::shared_ptr<const Sprite> AssetBundle::LoadSprite(const std::string& asset) {
  if (!Accepts(asset)) return nullptr;
  if (auto it = sprites_.find(asset); it != sprites_.end()) return it->second;
  fs::path file = FileOf(asset, ".png");
  if (!IsFile(file)) return nullptr;
  std::string error;
  auto size = ReadPngSize(file, error);
  if (!size) {
    Log::Error("Asset: " + error);
    return nullptr;
  }
  auto sprite = std::make_shared<const Sprite>(Sprite{asset, size->width, size->height, file});
  sprites_.emplace(asset, sprite);
  return sprite;
}

std::shared_ptr<const AudioClip> AssetBundle::LoadAudioClip(const std::string& asset) {
  if (!Accepts(asset)) return nullptr;
  if (auto it = clips_.find(asset); it != clips_.end()) return it->second;
  // The order decides when both files exist: the .wav is taken and the .ogg is not looked at.
  struct Format {
    const char* extension;
    std::optional<SoundInfo> (*read)(const fs::path&, std::string&);
  } formats[] = {{".wav", &ReadWavInfo}, {".ogg", &ReadOggVorbisInfo}};
  for (const Format& f : formats) {
    fs::path file = FileOf(asset, f.extension);
    if (!IsFile(file)) continue;
    std::string error;
    auto info = f.read(file, error);
    if (!info) {
      Log::Error("Asset: " + error);
      // A malformed file ends the search: with a broken door.wav beside a good door.ogg the result
      // is none.
      return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(AudioClip{asset, info->lengthSeconds, info->sampleRate, info->channels, file});
    clips_.emplace(asset, clip);
    return clip;
  }
  return nullptr;
}

// An empty file gives a pointer to an empty string, which callers can tell from the null of a
// missing one.
std::shared_ptr<const std::string> AssetBundle::LoadText(const std::string& asset) {
  if (!Accepts(asset)) return nullptr;
  if (auto it = texts_.find(asset); it != texts_.end()) return it->second;
  fs::path file = FileOf(asset, ".txt");
  if (!IsFile(file)) return nullptr;
  ReadResult read = ReadTextFile(file);
  if (!read.ok) {
    Log::Error("Asset: " + read.error);
    return nullptr;
  }
  auto text = std::make_shared<const std::string>(std::move(read.text));
  texts_.emplace(asset, text);
  return text;
}

}  // namespace eng
