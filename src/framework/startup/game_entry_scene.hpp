// The framework's scene component: loads and unloads scenes by asset name
// ("Assets/GameMain/Scenes/Map1.json") on the engine's additive scene loader and reports the
// outcome through the event component, with the caller's user data.
#pragma once
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace GF {

class EventComponent;

struct LoadSceneSuccessEventArgs {
  std::string sceneAssetName;
  float duration = 0;  // real seconds from the request
  std::any userData;
};
struct LoadSceneFailureEventArgs {
  std::string sceneAssetName;
  std::string errorMessage;
  std::any userData;
};
struct LoadSceneUpdateEventArgs {
  std::string sceneAssetName;
  float progress = 0;  // 0..1
  std::any userData;
};
struct LoadSceneDependencyAssetEventArgs {
  std::string sceneAssetName;
  std::string dependencyAssetName;
  int loadedCount = 0;
  int totalCount = 0;
  std::any userData;
};
struct UnloadSceneSuccessEventArgs {
  std::string sceneAssetName;
  std::any userData;
};
struct UnloadSceneFailureEventArgs {
  std::string sceneAssetName;
  std::any userData;
};

class SceneComponent : public eng::Component {
 public:
  // "Assets/GameMain/Scenes/Map1.json" (AssetUtility::GetSceneAsset) -> "Map1"; nothing for
  // any other form.
  static std::optional<std::string> SceneNameOf(const std::string& sceneAssetName);

  void SetEventComponent(EventComponent* events);

  // The result arrives on a later frame (success or failure event). A scene that is already
  // loaded, loading or unloading fails at once with a failure event.
  void LoadScene(const std::string& sceneAssetName, int priority = 0, std::any userData = {});
  void UnloadScene(const std::string& sceneAssetName, std::any userData = {});

  // Scenes loaded through this component and not being unloaded, in load order.
  std::vector<std::string> GetLoadedSceneAssetNames() const { return loaded_; }
  bool SceneIsLoaded(const std::string& sceneAssetName) const;
  bool SceneIsLoading(const std::string& sceneAssetName) const;
  bool SceneIsUnloading(const std::string& sceneAssetName) const;

 private:
  void FailLoad(const std::string& asset, const std::string& message, std::any userData);
  static bool Contains(const std::vector<std::string>& v, const std::string& s);
  static void Remove(std::vector<std::string>& v, const std::string& s);

  eng::Ref<EventComponent> events_;
  std::vector<std::string> loaded_, loading_, unloading_;
};

}  // namespace GF
