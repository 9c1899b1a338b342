// One asset bundle: a folder of the package holding the assets of one kind of use ("audio",
// "uiprefab", "icon"...). Assets are found by name and kind, parsed once and kept:
//   templates and JSON  <name>.json      sprites  <name>.png
//   audio clips         <name>.wav / .ogg   plain text  <name>.txt
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/json.hpp"
#include "engine/core/template.hpp"
#include "engine/platform/assets.hpp"

namespace eng {

class AssetBundle {
 public:
  // The folder root/name; none (with a log line) when the name is not a plain folder name
  // or the folder does not exist.
  static std::unique_ptr<AssetBundle> Open(const std::filesystem::path& root, const std::string& name);

  const std::string& Name() const { return name_; }
  const std::filesystem::path& Folder() const { return folder_; }

  // Each gives none when the asset is not there. A name with a separator or ".." is refused
  // with a log line; a file that is there but malformed is logged with its name (and line).
  std::optional<Template> LoadTemplate(const std::string& asset);
  std::shared_ptr<const Json> LoadJson(const std::string& asset);
  std::shared_ptr<const Sprite> LoadSprite(const std::string& asset);
  std::shared_ptr<const AudioClip> LoadAudioClip(const std::string& asset);
  std::shared_ptr<const std::string> LoadText(const std::string& asset);

 private:
  AssetBundle(std::string name, std::filesystem::path folder) : name_(std::move(name)), folder_(std::move(folder)) {}
  bool Accepts(const std::string& asset) const;
  std::filesystem::path FileOf(const std::string& asset, const char* extension) const;

  std::string name_;
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const Json>> json_;
  std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
  std::map<std::string, std::shared_ptr<const std::string>> texts_;
};

}  // namespace eng
