// The resource paths the framework's loaders take at start-up (configuration, data tables,
// scenes). They are names, not file paths: the loaders map them into the package.
#pragma once
#include <string>

namespace GF {

struct AssetUtility {
  static constexpr const char* kSceneExtension = ".json";  // the engine's scene files

  // "Assets/GameMain/Configs/<name>.bytes" or ".txt".
  static std::string GetConfigAsset(const std::string& assetName, bool fromBytes);
  // "Assets/GameMain/DataTables/<name>.bytes" or ".txt".
  static std::string GetDataTableAsset(const std::string& assetName, bool fromBytes);
  // "Assets/GameMain/Scenes/<name>.json".
  static std::string GetSceneAsset(const std::string& assetName);
};

}  // namespace GF
