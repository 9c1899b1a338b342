/*
 * Builds the launcher's root objects from a JSON file, all or none. The file is loaded and its
 * shape checked before the world is touched; after that, a node that fails undoes the ones already
 * built.
 */
#include "framework/startup/game_entry_launcher.hpp"

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/paths.hpp"

namespace GF {

std::filesystem::path DefaultLauncherFile() { return eng::Paths::ContentDir() / "Scenes" / "Launcher.json"; }

LauncherLoadResult LoadLauncher(eng::World& world, const std::filesystem::path& file) {
  LauncherLoadResult result;
  eng::TemplateError error;
  auto doc = eng::Template::Load(file.string(), &error);
  if (!doc) {
    result.error = error.What();
    return result;
  }
  const eng::Json& root = doc->Root();
  auto objects = root.find("objects");
  if (objects == root.end() || !objects->is_array()) {
    result.error = file.string() + ": \"objects\" must be an array of object nodes";
    return result;
  }
  eng::SceneManager& scenes = world.Scenes();
  eng::Scene& previous = scenes.Active();
  // The nodes are built while the launcher scene is active; both ways out from here put the
  // previous scene back.
  scenes.SetActive(scenes.Launcher());
  for (const auto& node : *objects) {
    // Points at one node but shares ownership of the whole document, so the node's data lives as
    // long as this pointer is held.
    std::shared_ptr<const eng::Json> nodePtr(doc->RootPtr(), &node);
    eng::GameObject* go = eng::InstantiateNode(nodePtr, file.string(), nullptr, &error, true);
    if (!go) {
      for (eng::GameObject* made : result.roots) world.DestroyImmediate(made);
      result.roots.clear();
      result.error = error.What();
      scenes.SetActive(previous);
      return result;
    }
    result.roots.push_back(go);
  }
  scenes.SetActive(previous);
  result.ok = true;
  return result;
}

}  // namespace GF
