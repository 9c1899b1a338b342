// Effects of the practice vehicles: a template of the "effect" bundle made into an object, placed
// under a node (or in the world), shown and its particles started.
#pragma once
#include <string>

#include "engine/core/math.hpp"

namespace eng {
class GameObject;
}

namespace GF {

// The effect made under parent at a local position (parent null: at that world position); null
// and one log line when the bundle has no such effect.
eng::GameObject* MakeEffect(const std::string& name, eng::GameObject* parent, eng::Vec3 position);
// Activates the effect and plays every particle marker on or under it.
void PlayEffect(eng::GameObject& effect);
// Puts the effect under the node at a local position (null node: it stays where it is).
void PlaceEffect(eng::GameObject& effect, eng::GameObject* node, eng::Vec3 local);

}  // namespace GF
