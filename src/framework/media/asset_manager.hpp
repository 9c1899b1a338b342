// Opens asset bundles by name from one bundle root, always "baseasset" first, keeps every opened
// bundle for the rest of the process and hands out assets by bundle and asset name.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/delayed_calls.hpp"
#include "engine/core/json.hpp"
#include "engine/core/template.hpp"
#include "engine/platform/asset_bundle.hpp"
#include "engine/platform/assets.hpp"

namespace GF {

class AssetManager {
 public:
  static constexpr const char* kBaseAsset = "baseasset";
  static constexpr float kUnloadDelaySeconds = 10;
  enum class RuntimePlatform { Android, IOS, Other };

  static AssetManager& Instance();

  // Chooses the bundle root for the running platform; until then no asset is handed out.
  // Bundles opened from another root before are forgotten.
  void Init();
  // Init with an explicit root (tests, tools); forgets the bundles opened so far.
  void InitWithRoot(std::string root);
  // The bundle root of a platform: inside the package on Android and iOS, else the read-only
  // data folder's "AssetBundle/Android/".
  static std::string ChooseRoot(RuntimePlatform platform, const std::string& applicationDataPath,
                                const std::string& readOnlyDataPath);

  // The opened bundle, or null (logged) when its folder is missing.
  eng::AssetBundle* LoadAssetBundle(const std::string& packageName);

  // The asset named assetName in the bundle, or none when either is missing. T is one of
  // eng::Template (gives std::optional<Template>), eng::Json, eng::Sprite, eng::AudioClip or
  // std::string (each gives std::shared_ptr<const T>).
  template <class T>
  auto LoadAsset(const std::string& packageName, const std::string& assetName) {
    if constexpr (std::is_same_v<T, eng::Template>) {
      eng::AssetBundle* b = ReleaseBundle(packageName);
      return b ? b->LoadTemplate(assetName) : std::optional<eng::Template>();
    } else {
      eng::AssetBundle* b = ReleaseBundle(packageName);
      std::shared_ptr<const T> out;
      if (!b) return out;
      if constexpr (std::is_same_v<T, eng::Json>) out = b->LoadJson(assetName);
      else if constexpr (std::is_same_v<T, eng::Sprite>) out = b->LoadSprite(assetName);
      else if constexpr (std::is_same_v<T, eng::AudioClip>) out = b->LoadAudioClip(assetName);
      else if constexpr (std::is_same_v<T, std::string>) out = b->LoadText(assetName);
      else static_assert(sizeof(T) == 0, "no bundle asset of this kind");
      return out;
    }
  }

  // Forgets the bundle 10 s of real time later (a new request restarts the wait); assets
  // already taken from it stay valid, and the next request opens it again.
  void UnloadAB(eng::AssetBundle* bundle);

  bool IsRelease() const { return isRelease_; }
  const std::string& AssetPathRoot() const { return assetPathRoot_; }
  bool IsOpen(const std::string& packageName) const { return dicAB_.count(packageName) > 0; }
  // Bundle names in the order their folders were opened (each once while it stays open).
  const std::vector<std::string>& OpenOrder() const { return openOrder_; }

 private:
  eng::AssetBundle* ReleaseBundle(const std::string& packageName) {
    return isRelease_ ? LoadAssetBundle(packageName) : nullptr;
  }
  eng::AssetBundle* Open(const std::string& packageName);
  void FinishUnload(const std::string& packageName);

  bool isRelease_ = false;
  std::string assetPathRoot_;
  eng::AssetBundle* baseAsset_ = nullptr;
  std::map<std::string, std::unique_ptr<eng::AssetBundle>> dicAB_;
  std::map<std::string, eng::DelayHandle> dicUnloadAB_;  // pending unloads by bundle name
  std::vector<std::string> openOrder_;
};

}  // namespace GF
