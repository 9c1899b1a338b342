/*
 * Drives the animation components collected from a vehicle, passing over those destroyed since
 * then, and finds the body of its current level model.
 */
#include "grounds/common/vehicle_clips.hpp"

#include "engine/anim/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/staff.hpp"

namespace GF {

void PlayVehicleClip(const std::vector<eng::Ref<eng::Animation>>& anims, const std::string& clip, float speed) {
  for (const eng::Ref<eng::Animation>& ref : anims) {
    eng::Animation* a = ref.GetLive();
    if (!a) continue;
    // Set before the activity test, so a model that is inactive now already has this speed when it
    // is shown later.
    if (speed > 0) a->SetSpeed(clip, speed);
    if (!a->gameObject().ActiveInHierarchy() || a->GetComponentInParent<Staff>()) continue;
    a->Play(clip);
  }
}

void SetVehicleSpeed(const std::vector<eng::Ref<eng::Animation>>& anims, float speed) {
  for (const eng::Ref<eng::Animation>& ref : anims)
    if (eng::Animation* a = ref.GetLive()) a->SetAllSpeeds(speed);
}

eng::GameObject* VehicleBodyOf(const Equipment* vehicle) {
  eng::GameObject* cur = vehicle ? vehicle->ObjCur.Get() : nullptr;
  // Only the current level's model is searched, so a kept result must be fetched again after a
  // level-up.
  eng::Transform* body = cur ? cur->transform().Find("cheshen") : nullptr;
  return body ? &body->gameObject() : nullptr;
}

}  // namespace GF
