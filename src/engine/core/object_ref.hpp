// Template fields that name other objects. The field holds a path from the component's own object
// ("Buildings", "../MiniGame"); it is kept as text when the template is read and resolved when the
// component wakes, once the whole tree exists. A group reference stands for the children of the
// object it names, in order (a list of points is a group of point objects).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace eng {

class Component;
class GameObject;

struct ObjectRef {
  std::string path;  // empty: no object
  bool Empty() const { return path.empty(); }
};

// The string field, or def when it is absent; anything but a string throws FieldError.
ObjectRef ReadObjectRef(const Json& j, const std::string& field, std::string def = {});

// The object at the path from owner's object; an empty path gives null quietly. An unresolved path
// gives null and a load error naming the source file, the owner's object path and the field.
GameObject* ResolveObjectRef(Component& owner, const ObjectRef& ref, std::string_view field);
// The children of the object at the path, in order; unresolved as above (an empty list).
std::vector<GameObject*> ResolveGroupRef(Component& owner, const ObjectRef& ref, std::string_view field);

// The text of that load error, without logging it.
std::string UnresolvedRefMessage(const Component& owner, const ObjectRef& ref, std::string_view field);

}  // namespace eng
