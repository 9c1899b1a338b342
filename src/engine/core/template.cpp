/*
 * Turns JSON text into a shared tree and that tree into live game objects. Load reads a file and
 * passes the text to Parse; Instantiate passes the stored root to InstantiateNode, which validates
 * the whole tree against the component registry and then builds objects, parent before children,
 * between the world's BeginInstantiate and EndInstantiate. Failures inside the recursion travel as
 * a private exception and come out as null plus a filled TemplateError. Component types must be
 * registered in the global registry before a template that names them is instantiated.
 */
#include "engine/core/template.hpp"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/error_policy.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace eng {

// Joins only the parts that are set, for example "a.json: object 'Root/Panel': field 'scale':
// message".
std::string TemplateError::What() const {
  std::string s = file.empty() ? std::string("<template>") : file;
  if (!objectPath.empty()) s += ": object '" + objectPath + "'";
  if (!field.empty()) s += ": field '" + field + "'";
  return s + ": " + message;
}

// The function-local static is created on the first call, so registrations made during static
// initialization in other files work in whatever order they run.
ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

namespace {
// The source file relative to the project ("engine/ui/register_ui.cpp", "tests/...").
std::string ShortFile(std::string_view file) {
  // The project root is worked out from this file's own path: "/w/src/engine/core/template.cpp"
  // gives the root "/w/", so "/w/src/engine/ui/a.cpp" shortens to "engine/ui/a.cpp". If this file
  // is moved or renamed, tail must follow, or the root is no longer found and paths stay long.
  constexpr std::string_view self = __FILE__, tail = "src/engine/core/template.cpp";
  if (self.ends_with(tail)) {
    std::string_view root = self.substr(0, self.size() - tail.size());
    if (file.starts_with(root)) file.remove_prefix(root.size());
  }
  if (file.starts_with("src/")) file.remove_prefix(4);
  return std::string(file);
}
}  // namespace

// "engine/ui/register_ui.cpp:27 (eng::Button)"
std::string ComponentRegistry::Describe(const Entry& e) {
  std::string s = e.file + ":" + std::to_string(e.line);
  if (*e.made != typeid(void)) s += " (" + TypeName(*e.made) + ")";
  return s;
}

void ComponentRegistry::Register(const std::string& type, Factory factory, const std::type_info& made,
                                 std::source_location where) {
  Entry entry{std::move(factory), &made, ShortFile(where.file_name()), where.line()};
  auto it = entries_.find(type);
  if (it == entries_.end()) {
    entries_.emplace(type, std::move(entry));
    return;
  }
  const Entry& old = it->second;
  // The line number is not compared, and the factory registered first stays in place.
  if (old.file == entry.file && *old.made == *entry.made) return;  // the same one again
  throw Conflict("component type '" + type + "' is registered twice: by " + Describe(old) + " and by " +
                 Describe(entry));
}

std::string ComponentRegistry::Registrant(const std::string& type) const {
  auto it = entries_.find(type);
  return it == entries_.end() ? std::string() : Describe(it->second);
}

// Errors from the parser and from the object check below take the same way out: nullopt, with the
// message in error when the caller passed one.
std::optional<Template> Template::Parse(const std::string& text, const std::string& sourceName, TemplateError* error) {
  try {
    auto root = std::make_shared<Json>(ParseJson(text));
    if (!root->is_object()) throw std::runtime_error("the template is not a JSON object");
    return Template(std::move(root), sourceName);
  } catch (const std::exception& e) {
    if (error) *error = TemplateError{sourceName, "", "", e.what()};
    return std::nullopt;
  }
}

std::optional<Template> Template::Load(const std::string& filePath, TemplateError* error) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(filePath, std::ios::binary);
  if (!in) {
    if (error) *error = TemplateError{filePath, "", "", "cannot open the file"};
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), filePath, error);
}

std::string Template::Name() const {
  if (!root_) return {};
  auto it = root_->find("name");
  return it != root_->end() && it->is_string() ? it->get<std::string>() : std::string();
}

namespace {

// Carries a located error from any depth of Validate or Build up to InstantiateNode, which turns
// it into a null result.
struct BuildFailure {
  TemplateError error;
};

std::string NodeName(const Json& node) {
  auto it = node.find("name");
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string("GameObject");
}

// Object trees deeper than this are refused: building recurses once per level.
constexpr int kMaxObjectDepth = 256;

// Where a node sits, kept on the stack of the recursion; the "Root/Panel/btnOk" text is made only
// for an error, so deep trees cost no more than their depth.
struct NodePath {
  // Points into the caller's stack frame, so a NodePath is usable only while the call that made it
  // is still running.
  const NodePath* up;
  const Json* node;
  int depth;
  std::string Text() const {
    // Collected from the node up to the root, then walked backwards so that the root's name comes
    // first.
    std::vector<const NodePath*> chain;
    for (const NodePath* p = this; p; p = p->up) chain.push_back(p);
    std::string s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s += (s.empty() ? "" : "/") + NodeName(*(*it)->node);
    return s;
  }
};

// Checks component types before anything is built, so a bad template leaves nothing behind.
void Validate(const Json& node, const NodePath& at, const std::string& file) {
  if (!node.is_object()) throw BuildFailure{{file, at.Text(), "", "an object node must be a JSON object"}};
  // The root has depth 1, so level 256 passes and level 257 is refused. at.up cannot be null here,
  // because only the root lacks a parent. Build runs on the same tree afterwards and relies on
  // this check for its own recursion.
  if (at.depth > kMaxObjectDepth)
    throw BuildFailure{{file, at.up->Text(), "children",
                        "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels"}};
  auto comps = node.find("components");
  if (comps != node.end()) {
    if (!comps->is_array()) throw BuildFailure{{file, at.Text(), "components", "expected an array"}};
    for (const auto& c : *comps) {
      // The order matters: indexing a const Json needs the key to be present, so contains comes
      // before c["type"].
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw BuildFailure{{file, at.Text(), "components", "a component needs a \"type\" string"}};
      std::string type = c["type"].get<std::string>();
      if (!ComponentRegistry::Global().Has(type))
        throw BuildFailure{{file, at.Text(), "type", "unknown component type '" + type + "'"}};
    }
  }
  auto kids = node.find("children");
  if (kids != node.end()) {
    if (!kids->is_array()) throw BuildFailure{{file, at.Text(), "children", "expected an array"}};
    for (const auto& k : *kids) Validate(k, NodePath{&at, &k, at.depth + 1}, file);
  }
}

GameObject* Build(const std::shared_ptr<const Json>& owner, const Json& node, Transform* parent, const NodePath& at,
                  const std::string& file, GameObject** firstCreated) {
  GameObject* go = GameObject::Create(NodeName(node), parent);
  // Recorded before any field is read, because a throw leaves no return value. Every later object
  // is a descendant of this one, so destroying it is enough to undo the build.
  if (!*firstCreated) *firstCreated = go;
  try {
    go->SetTag(ReadString(node, "tag", go->Tag()));
    go->SetLayer(ReadInt(node, "layer", go->Layer()));
    if (auto it = node.find("transform"); it != node.end()) {
      if (!it->is_object()) throw FieldError("transform", "expected an object");
      go->transform().SetLocalPosition(ReadVec3(*it, "position"));
      go->transform().SetLocalEulerAngles(ReadVec3(*it, "rotation"));
      go->transform().SetLocalScale(ReadVec3(*it, "scale", Vec3::One()));
    }
    if (!ReadBool(node, "active", true)) go->SetActive(false);
    if (auto comps = node.find("components"); comps != node.end()) {
      for (const auto& c : *comps) {
        // Not null, since Validate has already checked each type name with Has. The factory
        // receives the whole component node, "type" and "enabled" included.
        const auto* factory = ComponentRegistry::Global().Get(c["type"].get<std::string>());
        std::unique_ptr<Component> comp = (*factory)(c);
        // Applied before AddComponent, so the component is attached in its final state; an
        // "enabled" that is not a boolean is ignored.
        if (auto en = c.find("enabled"); en != c.end() && en->is_boolean()) comp->SetEnabled(en->get<bool>());
        go->AddComponent(std::move(comp));
      }
    }
  } catch (const FieldError& e) {
    throw BuildFailure{{file, at.Text(), e.field, e.what()}};
  } catch (const Json::exception& e) {
    throw BuildFailure{{file, at.Text(), "", e.what()}};
  }
  // The aliasing shared_ptr points at this node but shares ownership of the whole tree, so the
  // node stays valid for as long as the pointer is held.
  go->SetSourceTemplate(std::shared_ptr<const Json>(owner, &node), file);
  if (auto kids = node.find("children"); kids != node.end())
    for (const auto& k : *kids) Build(owner, k, &go->transform(), NodePath{&at, &k, at.depth + 1}, file, firstCreated);
  return go;
}

}  // namespace

GameObject* InstantiateNode(const std::shared_ptr<const Json>& node, const std::string& sourceName, Transform* parent,
                            TemplateError* error, bool keepName) {
  World& world = World::Current();
  GameObject* root = nullptr;
  GameObject* first = nullptr;
  try {
    // Validation comes before BeginInstantiate, so a refused template creates no object and needs
    // no matching EndInstantiate.
    const NodePath top{nullptr, node.get(), 1};
    Validate(*node, top, sourceName);
    world.BeginInstantiate();
    try {
      root = Build(node, *node, parent, top, sourceName, &first);
    } catch (...) {
      // Closes the BeginInstantiate above whatever Build throws, with null because there is no
      // finished root.
      world.EndInstantiate(nullptr);
      throw;
    }
  } catch (const BuildFailure& f) {
    // Remove whatever was built; nothing was awoken yet, so no hooks run.
    if (first) world.DestroyImmediate(first);
    if (error) *error = f.error;
    Log::Error("template " + f.error.What());
    return nullptr;
  }
  // Renamed before EndInstantiate, so code that runs while the instantiation is being closed
  // already sees "Panel(Clone)".
  if (!keepName) root->SetName(root->Name() + "(Clone)");
  world.EndInstantiate(root);
  return root;
}

GameObject* Instantiate(const Template& t, Transform* parent, TemplateError* error, bool keepName) {
  // InstantiateNode dereferences its node unchecked, so a default-constructed template has to be
  // stopped here.
  if (!t.Valid()) {
    if (error) *error = TemplateError{t.SourceName(), "", "", "empty template"};
    return nullptr;
  }
  return InstantiateNode(t.RootPtr(), t.SourceName(), parent, error, keepName);
}

}  // namespace eng
