/*
 * Queues scene loads and unloads and carries them out when CompletePending is called. A load reads
 * and parses the file, makes the new scene active, builds its objects, then hands the remaining
 * sections to registered readers. A failure along the checked steps drops the partial scene,
 * restores the active one and reports through the log and onFailed. The launcher sits at index 0
 * of scenes_, and several methods depend on that position.
 */
#include "engine/core/scene.hpp"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {
// Shared by all managers and built on first use, so a static initialiser can register a reader.
std::map<std::string, SceneManager::SectionReader>& Sections() {
  static std::map<std::string, SceneManager::SectionReader> readers;
  return readers;
}
bool SafeSceneName(const std::string& n) {
  // Refuses "a/b" and "../x", and also a plain "a..b", before the name becomes part of a path.
  return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos &&
         n.find("..") == std::string::npos;
}
}  // namespace

SceneManager::SceneManager(World& world) : world_(world) {
  // Must be the first entry: Launcher() returns the front, LoadedNames skips it and DoUnload
  // refuses it.
  scenes_.push_back(std::make_unique<Scene>("Launcher"));
  scenes_.front()->loaded_ = true;
  active_ = scenes_.front().get();
}

SceneManager::~SceneManager() = default;

Scene& SceneManager::Active() { return active_ ? *active_ : Launcher(); }

// Registering a key again replaces its reader; scenes loaded earlier are not read again.
void SceneManager::RegisterSection(std::string key, SectionReader reader) { Sections()[std::move(key)] = std::move(reader); }

void SceneManager::LoadAdditive(const std::string& name, Done onDone, Failed onFailed) {
  pending_.push_back({true, name, std::move(onDone), std::move(onFailed)});
}

void SceneManager::Unload(const std::string& name, Done onDone, Failed onFailed) {
  pending_.push_back({false, name, std::move(onDone), std::move(onFailed)});
}

std::vector<std::string> SceneManager::LoadedNames() const {
  std::vector<std::string> out;
  for (size_t i = 1; i < scenes_.size(); ++i)
    if (scenes_[i]->loaded_) out.push_back(scenes_[i]->name_);
  return out;
}

Scene* SceneManager::Find(const std::string& name) const {
  for (const auto& s : scenes_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

void SceneManager::CompletePending() {
  if (pending_.empty()) return;
  // Callbacks may queue more requests; those go to pending_ and wait for the next call instead of
  // changing the list being walked.
  std::vector<Pending> batch = std::move(pending_);
  pending_.clear();
  for (auto& p : batch) {
    if (p.load)
      DoLoad(p);
    else
      DoUnload(p);
  }
}

void SceneManager::DoLoad(Pending& p) {
  auto fail = [&](const std::string& why) {
    Log::Error("Load scene '" + p.name + "' failed: " + why);
    if (p.onFailed) p.onFailed(p.name, why);
  };
  if (!SafeSceneName(p.name)) return fail("invalid scene name");
  // Find also matches the launcher and a scene still being loaded, so neither name can be loaded
  // again.
  if (Find(p.name)) return fail("the scene is already loaded");
  std::filesystem::path file = world_.contentDir / "Scenes" / (p.name + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot open " + file.string());
  std::stringstream ss;
  ss << in.rdbuf();
  std::shared_ptr<Json> doc;
  try {
    doc = std::make_shared<Json>(ParseJson(ss.str()));
  } catch (const std::exception& e) {
    return fail(file.string() + ": " + e.what());
  }
  if (!doc->is_object()) return fail(file.string() + ": a scene file must be a JSON object");

  scenes_.push_back(std::make_unique<Scene>(p.name));
  Scene* scene = scenes_.back().get();
  Scene* previousActive = active_;
  // Set before any object is built, because objects without a parent go to the active scene. It
  // stays set after a successful load.
  active_ = scene;
  if (auto it = doc->find("objects"); it != doc->end()) {
    if (!it->is_array()) {
      DropScene(scene);
      active_ = previousActive;
      return fail(file.string() + ": \"objects\" must be an array");
    }
    for (const auto& node : *it) {
      TemplateError err;
      // Points at one node but shares ownership of the whole document, so the node stays valid for
      // as long as a holder keeps this pointer.
      std::shared_ptr<const Json> nodePtr(doc, &node);
      if (!InstantiateNode(nodePtr, file.string(), nullptr, &err, true)) {
        DropScene(scene);
        // DropScene picks the newest loaded scene, which may not be the one that was active
        // before, so the saved one is put back.
        active_ = previousActive;
        return fail(err.What());
      }
    }
  }
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    if (it.key() == "objects" || it.key() == "name") continue;
    // Kept even when no reader is registered, so services can look it up through Sections().
    // Readers run after the scene's objects have been built.
    scene->sections_[it.key()] = it.value();
    auto reader = Sections().find(it.key());
    if (reader != Sections().end()) reader->second(*scene, it.value());
  }
  // Until here LoadedNames leaves the scene out, although Find already returns it.
  scene->loaded_ = true;
  Log::Debug("Load scene '" + p.name + "' OK.");
  if (p.onDone) p.onDone(p.name);
}

void SceneManager::DropScene(Scene* s) {
  // Walks a copy, as destroying a root may change the scene's list. The link to the scene is cut
  // first because the scene is freed below.
  for (GameObject* root : std::vector<GameObject*>(s->roots_)) {
    root->scene_ = nullptr;
    world_.Destroy(root);
  }
  s->roots_.clear();
  if (active_ == s) {
    active_ = nullptr;
    // Newest first: with the launcher, A and B loaded, dropping an active B selects A. The
    // launcher is the last candidate.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
      if (it->get() != s && (*it)->loaded_) {
        active_ = it->get();
        break;
      }
  }
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
    if (it->get() == s) {
      // Frees the scene, so s must not be used after this.
      scenes_.erase(it);
      break;
    }
}

void SceneManager::DoUnload(Pending& p) {
  Scene* s = Find(p.name);
  // The launcher can be found by name, so it needs its own refusal.
  if (!s || s == scenes_.front().get()) {
    std::string why = s ? "the launcher scene cannot be unloaded" : "the scene is not loaded";
    Log::Error("Unload scene '" + p.name + "' failed: " + why);
    if (p.onFailed) p.onFailed(p.name, why);
    return;
  }
  DropScene(s);
  Log::Debug("Unload scene '" + p.name + "' OK.");
  if (p.onDone) p.onDone(p.name);
}

}  // namespace eng
