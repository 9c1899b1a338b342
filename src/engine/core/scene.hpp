// Scenes: the persistent launcher scene and scenes loaded additively by name from
// content/Scenes/<name>.json. Loads and unloads complete on a later frame, through callbacks.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace eng {

class GameObject;
class World;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  bool IsLoaded() const { return loaded_; }
  const std::vector<GameObject*>& Roots() const { return roots_; }
  // The scene file's other top-level sections, for services that read them (navigation...).
  const Json& Sections() const { return sections_; }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class World;
  std::string name_;
  bool loaded_ = false;
  std::vector<GameObject*> roots_;
  Json sections_ = Json::object();
};

class SceneManager {
 public:
  using Done = std::function<void(const std::string& sceneName)>;
  using Failed = std::function<void(const std::string& sceneName, const std::string& error)>;
  // Reader of a scene section ("navigation": {...}) called when a scene with it loads.
  using SectionReader = std::function<void(Scene&, const Json&)>;

  explicit SceneManager(World& world);
  ~SceneManager();

  Scene& Launcher() { return *scenes_.front(); }
  // Objects created without a parent go here: the newest loaded scene, else the launcher.
  Scene& Active();
  void SetActive(Scene& s) { active_ = &s; }

  void LoadAdditive(const std::string& name, Done onDone = {}, Failed onFailed = {});
  void Unload(const std::string& name, Done onDone = {}, Failed onFailed = {});
  // Names of the loaded scenes other than the launcher, in load order.
  std::vector<std::string> LoadedNames() const;
  Scene* Find(const std::string& name) const;

  static void RegisterSection(std::string key, SectionReader reader);

  // Called by the world at the start of each frame.
  void CompletePending();

 private:
  struct Pending {
    bool load;
    std::string name;
    Done onDone;
    Failed onFailed;
  };
  void DoLoad(Pending& p);
  void DoUnload(Pending& p);
  void DropScene(Scene* s);

  World& world_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  std::vector<Pending> pending_;
};

}  // namespace eng
