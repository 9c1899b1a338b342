/*
 * Joins a fixed folder, the asset name and an extension without checking that anything exists; the
 * scene name "Temp", for example, gives "Assets/GameMain/Scenes/Temp.json".
 */
#include "framework/media/asset_utility.hpp"

namespace GF {

std::string AssetUtility::GetConfigAsset(const std::string& assetName, bool fromBytes) {
  return "Assets/GameMain/Configs/" + assetName + (fromBytes ? ".bytes" : ".txt");
}

std::string AssetUtility::GetDataTableAsset(const std::string& assetName, bool fromBytes) {
  return "Assets/GameMain/DataTables/" + assetName + (fromBytes ? ".bytes" : ".txt");
}

std::string AssetUtility::GetSceneAsset(const std::string& assetName) {
  return "Assets/GameMain/Scenes/" + assetName + kSceneExtension;
}

}  // namespace GF
