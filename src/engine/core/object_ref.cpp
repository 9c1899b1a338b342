/*
 * Turns the path text of a template field into live objects in two steps. Reading checks the JSON
 * type and keeps the text, while resolving searches from the owner's object. The group form builds
 * on the single one, so both log a failed path the same way.
 */
#include "engine/core/object_ref.hpp"

#include "engine/core/component.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object_path.hpp"
#include "engine/core/template.hpp"

namespace eng {

ObjectRef ReadObjectRef(const Json& j, const std::string& field, std::string def) {
  auto it = j.find(field);
  if (it == j.end()) return {std::move(def)};
  // A null or a number that is present also throws; def covers only a missing field.
  if (!it->is_string()) throw FieldError(field, "expected the path of an object");
  return {it->get<std::string>()};
}

std::string UnresolvedRefMessage(const Component& owner, const ObjectRef& ref, std::string_view field) {
  const GameObject& go = owner.gameObject();
  // The file the object came from; objects made in code inherit their root's.
  const Transform* t = &go.transform();
  std::string file = go.SourceName();
  // Climbs to the nearest ancestor with a source name; if even the root has none, the file stays
  // empty in the message.
  while (file.empty() && t->Parent()) {
    t = t->Parent();
    file = t->gameObject().SourceName();
  }
  return TemplateError{file, go.Path(), std::string(field), "no object at '" + ref.path + "'"}.What();
}

GameObject* ResolveObjectRef(Component& owner, const ObjectRef& ref, std::string_view field) {
  if (ref.Empty()) return nullptr;
  GameObject* found = FindRelative(owner.gameObject(), ref.path);
  if (!found) Log::Error("load " + UnresolvedRefMessage(owner, ref, field));
  return found;
}

std::vector<GameObject*> ResolveGroupRef(Component& owner, const ObjectRef& ref, std::string_view field) {
  std::vector<GameObject*> out;
  GameObject* group = ResolveObjectRef(owner, ref, field);
  if (!group) return out;
  // Children being destroyed are left out, so an empty list can mean a failed path or a group with
  // no usable child.
  for (Transform* child : group->transform().Children())
    if (!child->gameObject().IsDestroying()) out.push_back(&child->gameObject());
  return out;
}

}  // namespace eng
