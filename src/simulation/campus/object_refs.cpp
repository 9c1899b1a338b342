/*
 * Turns object paths from template JSON into scene objects in two steps: ReadObjectRef keeps the
 * path while fields are read, and the resolve functions look it up later, relative to the owner. A
 * group is resolved like a single object and then expanded into its children.
 */
#include "simulation/campus/object_refs.hpp"

#include "data/util/my_debug.hpp"
#include "engine/core/component.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/ui_path.hpp"

namespace GF {

ObjectRef ReadObjectRef(const eng::Json& j, const std::string& field, std::string def) {
  auto it = j.find(field);
  // An absent field is no error and yields the default, while a value of another type throws.
  if (it == j.end()) return {std::move(def)};
  if (!it->is_string()) throw eng::FieldError(field, "expected the path of an object");
  return {it->get<std::string>()};
}

namespace {
void ReportUnresolved(eng::Component& owner, const ObjectRef& ref, std::string_view field) {
  eng::GameObject& go = owner.gameObject();
  const eng::Transform* root = &go.transform();
  while (root->Parent()) root = root->Parent();
  const std::string& file = root->gameObject().SourceName();
  MyDebug::LogError((file.empty() ? std::string() : file + ": ") + "'" + go.Path() + "' field '" + std::string(field) +
                    "': no object at '" + ref.path + "'");
}
}  // namespace

eng::GameObject* ResolveObjectRef(eng::Component& owner, const ObjectRef& ref, std::string_view field) {
  // An empty path means the optional field was not set, so it gives null without a log.
  if (ref.Empty()) return nullptr;
  eng::GameObject* found = eng::FindRelative(owner.gameObject(), ref.path);
  if (!found) ReportUnresolved(owner, ref, field);
  return found;
}

std::vector<eng::GameObject*> ResolveGroupRef(eng::Component& owner, const ObjectRef& ref, std::string_view field) {
  std::vector<eng::GameObject*> out;
  eng::GameObject* group = ResolveObjectRef(owner, ref, field);
  if (!group) return out;
  // Children already marked for destruction can still hang in the hierarchy, so they are left out.
  for (eng::Transform* child : group->transform().Children())
    if (!child->gameObject().IsDestroying()) out.push_back(&child->gameObject());
  return out;
}

}  // namespace GF
