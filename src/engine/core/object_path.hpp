// Finding objects by path, inactive ones included (a test must be told a control is inactive,
// not that it is missing). "UIRoot/MiddleRoot/UIStaffMarket/Panel/btnOk" starts at a root object;
// a relative path starts at an object, and ".." steps to the parent.
#pragma once
#include <string_view>

namespace eng {

class GameObject;
class World;

// An active match is preferred when several roots share a name. A single name that is not a
// root finds any object of that name.
GameObject* FindObjectByPath(World& world, std::string_view path);
GameObject* FindRelative(GameObject& from, std::string_view path);

}  // namespace eng
