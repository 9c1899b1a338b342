// The launcher scene: the objects that live for the whole process (framework, app root, window
// manager, audio, services), built from the package's "Scenes/Launcher.json" into the engine's
// persistent launcher scene.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace GF {

struct LauncherLoadResult {
  bool ok = false;
  std::string error;  // names the file, and the object and field when a node is malformed
  std::vector<eng::GameObject*> roots;
};

// Every component type the file names must be registered first. On failure nothing is left.
LauncherLoadResult LoadLauncher(eng::World& world, const std::filesystem::path& file);
// "Scenes/Launcher.json" below the package folder.
std::filesystem::path DefaultLauncherFile();

}  // namespace GF
