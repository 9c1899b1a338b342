// References to other objects in templates: a field holds a path from the component's own
// object ("Buildings", "../MiniGame"), read with the other fields and resolved when the component
// wakes. A group reference stands for the children of the named object, in order.
// Every campus component resolves through these two calls, so they can be moved onto the
// engine's object-reference reader in one place.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace eng {
class Component;
class GameObject;
}  // namespace eng

namespace GF {

struct ObjectRef {
  std::string path;  // empty: no object
  bool Empty() const { return path.empty(); }
};

// The string field, or def when it is absent; anything but a string throws eng::FieldError.
ObjectRef ReadObjectRef(const eng::Json& j, const std::string& field, std::string def = {});
// The object at the path from owner's object; an empty path gives null quietly, an unresolved one
// gives null and an error naming the source file, the object path and the field.
eng::GameObject* ResolveObjectRef(eng::Component& owner, const ObjectRef& ref, std::string_view field);
// The children of the object at the path, in order; unresolved as above (an empty list).
std::vector<eng::GameObject*> ResolveGroupRef(eng::Component& owner, const ObjectRef& ref, std::string_view field);

}  // namespace GF
