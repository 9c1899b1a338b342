// The materials of the "baseasset" bundle, found by name and read once. A material asset is a
// JSON object {"kind": "Material", "color", "floats", "colors", "mainTexture", "mainTextureOffset"}
// named after the material. A material that is missing or malformed is logged once per name
// and found as none, so the renderer asking keeps the material it has.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/json.hpp"
#include "engine/render/material.hpp"

namespace eng {

class AssetBundle;

class MaterialLibrary {
 public:
  static constexpr const char* kBundle = "baseasset";
  // Gives the JSON of one asset of the bundle, or null when there is none.
  using Source = std::function<std::shared_ptr<const Json>(const std::string& asset)>;

  static MaterialLibrary& Instance();
  ~MaterialLibrary();

  // Reads from the bundle folder root/baseasset; by default root is the package's
  // "AssetBundle/Android" folder. Forgets every material read and every name logged.
  void UseBundleRoot(const std::filesystem::path& root);
  // Reads through another source (the game's asset manager, a test); forgets as above.
  void SetSource(Source source);
  // Back to the package's bundle, nothing read.
  void Reset();

  // The definition, or null (logged once per name) when it is missing or malformed.
  std::shared_ptr<const MaterialDefinition> Find(const std::string& name);

 private:
  MaterialLibrary();
  void UseBundle(std::optional<std::filesystem::path> root);  // none: the package's
  void Forget();

  Source source_;
  std::unique_ptr<AssetBundle> bundle_;
  std::map<std::string, std::shared_ptr<const MaterialDefinition>> found_;
  std::set<std::string> failed_;
};

}  // namespace eng
