/*
 * Keeps the open bundles of one root in a map that owns them and hands out raw pointers into it. A
 * request makes sure the base bundle is open, then looks in the map before it opens a folder.
 * Unloading only starts a timer for the bundle's name; when it fires, the map entry is erased. A
 * change of root cancels the timers and empties the map.
 */
#include "framework/media/asset_manager.hpp"

#include "data/util/gf_util.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/paths.hpp"

namespace GF {

AssetManager& AssetManager::Instance() {
  static AssetManager instance;
  return instance;
}

std::string AssetManager::ChooseRoot(RuntimePlatform platform, const std::string& applicationDataPath,
                                     const std::string& readOnlyDataPath) {
  switch (platform) {
    case RuntimePlatform::Android: return "jar:file://" + applicationDataPath + "!/assets/AssetBundle/Android/";
    case RuntimePlatform::IOS: return applicationDataPath + "/Raw/AssetBundle/IOS/";
    case RuntimePlatform::Other: break;
  }
  return readOnlyDataPath + "/AssetBundle/Android/";
}

void AssetManager::Init() {
  // Our builds run from a package folder on every platform, so the desktop rule applies.
  std::string root = ChooseRoot(RuntimePlatform::Other, "", eng::Paths::ContentDir().string());
  if (root != assetPathRoot_) {
    InitWithRoot(std::move(root));  // bundles opened from another folder must not be reused
    return;
  }
  isRelease_ = true;
}

void AssetManager::InitWithRoot(std::string root) {
  // The timers are killed before the maps are cleared; one left running could later erase a bundle
  // of the same name opened from the new root.
  for (auto& [name, pending] : dicUnloadAB_) pending.Kill();
  dicUnloadAB_.clear();
  dicAB_.clear();
  // This points into dicAB_, so it has to be reset together with it.
  baseAsset_ = nullptr;
  openOrder_.clear();
  isRelease_ = true;
  assetPathRoot_ = std::move(root);
}

eng::AssetBundle* AssetManager::Open(const std::string& packageName) {
  std::unique_ptr<eng::AssetBundle> bundle = eng::AssetBundle::Open(assetPathRoot_, packageName);
  // A failed open records nothing, so the next request tries the folder again.
  if (!bundle) return nullptr;
  eng::AssetBundle* raw = bundle.get();
  dicAB_[packageName] = std::move(bundle);
  openOrder_.push_back(packageName);
  return raw;
}

eng::AssetBundle* AssetManager::LoadAssetBundle(const std::string& packageName) {
  // A base bundle that fails to open stays null and is tried again on each request, but does not
  // stop the named bundle from opening.
  if (!baseAsset_) baseAsset_ = Open(kBaseAsset);
  if (packageName == kBaseAsset) return baseAsset_;
  if (auto it = dicAB_.find(packageName); it != dicAB_.end()) return it->second.get();
  return Open(packageName);
}

void AssetManager::UnloadAB(eng::AssetBundle* bundle) {
  if (!bundle) return;
  const std::string name = bundle->Name();
  // Only the newest timer per name survives: a second request 6 s after the first moves the unload
  // from 10 s to 16 s.
  if (auto it = dicUnloadAB_.find(name); it != dicUnloadAB_.end()) it->second.Kill();
  // The call captures the name, not the pointer, so FinishUnload can cope with an entry that is
  // already gone.
  dicUnloadAB_[name] = GFUtil::Instance().Delay2Do(kUnloadDelaySeconds, [this, name] { FinishUnload(name); });
}

void AssetManager::FinishUnload(const std::string& packageName) {
  eng::Log::Info("释放ab:" + packageName);
  dicUnloadAB_.erase(packageName);
  auto it = dicAB_.find(packageName);
  if (it == dicAB_.end()) return;
  // The comparison has to come before the erase, which destroys the bundle and would leave
  // baseAsset_ dangling.
  if (it->second.get() == baseAsset_) baseAsset_ = nullptr;
  dicAB_.erase(it);  // the assets handed out are shared and outlive their bundle
}

}  // namespace GF
