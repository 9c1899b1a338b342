// Clips of a practice vehicle (bike, car, machine): its animation components are taken when it
// starts, and a coach hired later may stand among them.
#pragma once
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace eng {
class Animation;
class GameObject;
}

namespace GF {

class Equipment;

// Sets the clip's speed (when speed > 0) on every live component, and plays it on the live,
// active ones that are neither on nor under a Staff.
void PlayVehicleClip(const std::vector<eng::Ref<eng::Animation>>& anims, const std::string& clip, float speed = 0);

// The playback speed of every clip of every live component (a car's drive speed).
void SetVehicleSpeed(const std::vector<eng::Ref<eng::Animation>>& anims, float speed);

// The body ("cheshen") of the vehicle's current level model; null without a model or a body.
eng::GameObject* VehicleBodyOf(const Equipment* vehicle);

}  // namespace GF
