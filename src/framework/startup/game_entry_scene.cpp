/*
 * Loads and unloads scenes by asset path, keeping each path in a list for its state: LoadScene
 * takes it from loading to loaded, UnloadScene from loaded through unloading to no list. Results,
 * refusals included, go out as events, and without an event component nothing is reported. The
 * engine is given the bare scene name, while the lists and events use the full path.
 */
#include "framework/startup/game_entry_scene.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "framework/media/asset_utility.hpp"
#include "framework/startup/game_entry_event.hpp"

namespace GF {

// The folder comes from asking for the asset of an empty name and cutting off the extension. With
// folder "S/" and extension ".x", "S/Map.x" gives "Map", while "S/a/Map.x" is refused for its
// inner slash.
std::optional<std::string> SceneComponent::SceneNameOf(const std::string& asset) {
  const std::string ext = AssetUtility::kSceneExtension;
  std::string folder = AssetUtility::GetSceneAsset("");
  if (folder.size() < ext.size()) return std::nullopt;
  folder.resize(folder.size() - ext.size());
  // Refuses an empty name and keeps the unsigned subtractions below from wrapping.
  if (asset.size() <= folder.size() + ext.size()) return std::nullopt;
  if (asset.compare(0, folder.size(), folder) != 0) return std::nullopt;
  if (asset.compare(asset.size() - ext.size(), ext.size(), ext) != 0) return std::nullopt;
  std::string name = asset.substr(folder.size(), asset.size() - folder.size() - ext.size());
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.find("..") != std::string::npos)
    return std::nullopt;
  return name;
}

void SceneComponent::SetEventComponent(EventComponent* events) { events_ = events; }

bool SceneComponent::Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}
void SceneComponent::Remove(std::vector<std::string>& v, const std::string& s) { std::erase(v, s); }

bool SceneComponent::SceneIsLoaded(const std::string& a) const { return Contains(loaded_, a); }
bool SceneComponent::SceneIsLoading(const std::string& a) const { return Contains(loading_, a); }
bool SceneComponent::SceneIsUnloading(const std::string& a) const { return Contains(unloading_, a); }

void SceneComponent::FailLoad(const std::string& asset, const std::string& message, std::any userData) {
  if (events_) events_->Fire(LoadSceneFailureEventArgs{asset, message, std::move(userData)});
}

void SceneComponent::LoadScene(const std::string& asset, int /*priority*/, std::any userData) {
  auto name = SceneNameOf(asset);
  // Refusals fire their event before LoadScene returns and leave the lists unchanged.
  if (!name) return FailLoad(asset, "Scene asset name '" + asset + "' is invalid.", std::move(userData));
  if (SceneIsUnloading(asset)) return FailLoad(asset, "Scene asset '" + asset + "' is being unloaded.", std::move(userData));
  if (SceneIsLoading(asset)) return FailLoad(asset, "Scene asset '" + asset + "' is being loaded.", std::move(userData));
  if (SceneIsLoaded(asset)) return FailLoad(asset, "Scene asset '" + asset + "' is already loaded.", std::move(userData));
  // Listed before the engine is asked, so a second request for the same scene is refused and the
  // callbacks find an entry to remove.
  loading_.push_back(asset);
  double started = eng::Time::realtimeSinceStartup();
  // The answer may come after this component is gone, so the callbacks hold a checked reference
  // and their own copies of the path and user data.
  eng::Ref<SceneComponent> self(this);
  world().Scenes().LoadAdditive(
      *name,
      [self, asset, userData, started](const std::string&) {
        SceneComponent* me = self.Get();
        if (!me) return;
        // The lists change before the event fires, so a handler already sees the scene as loaded
        // and may unload it at once.
        Remove(me->loading_, asset);
        me->loaded_.push_back(asset);
        float duration = static_cast<float>(eng::Time::realtimeSinceStartup() - started);
        if (me->events_) me->events_->Fire(LoadSceneSuccessEventArgs{asset, duration, userData});
      },
      [self, asset, userData](const std::string&, const std::string& error) {
        SceneComponent* me = self.Get();
        if (!me) return;
        Remove(me->loading_, asset);
        me->FailLoad(asset, error, userData);
      });
}

void SceneComponent::UnloadScene(const std::string& asset, std::any userData) {
  auto name = SceneNameOf(asset);
  // Captures by reference, which is enough because it runs only within this call; finish below is
  // kept by the engine's callbacks and so captures copies.
  auto fail = [&] {
    if (events_) events_->Fire(UnloadSceneFailureEventArgs{asset, std::move(userData)});
  };
  if (!name || !SceneIsLoaded(asset)) return fail();
  Remove(loaded_, asset);
  unloading_.push_back(asset);
  eng::Ref<SceneComponent> self(this);
  auto finish = [self, asset, userData](bool ok) {
    SceneComponent* me = self.Get();
    if (!me) return;
    Remove(me->unloading_, asset);
    if (!me->events_) return;
    if (ok)
      me->events_->Fire(UnloadSceneSuccessEventArgs{asset, userData});
    else
      me->events_->Fire(UnloadSceneFailureEventArgs{asset, userData});
  };
  world().Scenes().Unload(
      *name, [finish](const std::string&) { finish(true); },
      [finish](const std::string&, const std::string&) { finish(false); });
}

}  // namespace GF
