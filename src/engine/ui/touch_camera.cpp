/*
 * Turns drags and pinches into camera changes. Awake finds the camera and checks the limits,
 * disabling the component if either is wrong. Drag casts both screen points onto the ground plane
 * through GroundPoint and shifts this object by the difference, while Pinch alters only the
 * camera's orthographic size.
 */
#include "engine/ui/touch_camera.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/camera.hpp"

namespace eng {
namespace {
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

void TouchCamera::ReadFields(const Json& j) {
  cameraRef_ = ReadObjectRef(j, "camera");
  minZoom = ReadFloat(j, "minZoom", minZoom);
  maxZoom = ReadFloat(j, "maxZoom", maxZoom);
  groundHeight = ReadFloat(j, "groundHeight", groundHeight);
  // Giving one bound is enough: the other keeps its current value.
  if (j.contains("boundsMin") || j.contains("boundsMax")) useBounds = true;
  boundsMin = ReadVec2(j, "boundsMin", boundsMin);
  boundsMax = ReadVec2(j, "boundsMax", boundsMax);
}

void TouchCamera::Awake() {
  GameObject* go = cameraRef_.Empty() ? &gameObject() : ResolveObjectRef(*this, cameraRef_, "camera");
  Camera* cam = nullptr;
  if (go) {
    cam = go->GetComponent<Camera>();
    if (!cam) cam = go->GetComponentInChildren<Camera>(true);
  }
  camera_ = cam;
  // std::clamp needs a lower limit no higher than its upper one, so reversed limits from the
  // fields are caught here, before Drag or Pinch uses them.
  std::string fault;
  if (!cam) fault = "has no camera";
  else if (minZoom > maxZoom) fault = "has minZoom " + Num(minZoom) + " above maxZoom " + Num(maxZoom);
  else if (useBounds && (boundsMin.x > boundsMax.x || boundsMin.y > boundsMax.y)) fault = "has bounds whose minimum lies above the maximum";
  if (fault.empty()) return;
  // The camera stays where the scene put it.
  Log::Error("'" + gameObject().Path() + "' TouchCamera " + fault + "; the camera stays still");
  SetEnabled(false);
}

bool TouchCamera::GroundPoint(Vec2 screen, Vec3& out) const {
  const CameraRay ray = camera_->ScreenPointToRay(screen);
  // A ray almost parallel to the ground would make the division below blow up.
  if (std::fabs(ray.direction.y) < 1e-6f) return false;
  // Steps along the ray to the plane: from height 50 with direction y -0.5 and ground 0, t is 100.
  // A negative t means the plane lies behind the ray.
  const float t = (groundHeight - ray.origin.y) / ray.direction.y;
  if (t < 0) return false;
  out = ray.GetPoint(t);
  return true;
}

void TouchCamera::Drag(Vec2 fromScreen, Vec2 toScreen) {
  if (!IsActiveAndEnabled() || !camera_.GetLive()) return;
  Vec3 from, to;
  if (!GroundPoint(fromScreen, from) || !GroundPoint(toScreen, to)) return;
  Vec3 p = transform().Position();
  // The object moves against the finger: if its ground point goes from x 10 to x 12, the object
  // shifts by -2.
  p.x += from.x - to.x;
  p.z += from.z - to.z;
  if (useBounds) {
    p.x = std::clamp(p.x, boundsMin.x, boundsMax.x);
    // The bounds are 2D, so their y limits the world z.
    p.z = std::clamp(p.z, boundsMin.y, boundsMax.y);
  }
  transform().SetPosition(p);
}

void TouchCamera::Pinch(float fromDistance, float toDistance) {
  Camera* cam = camera_.GetLive();
  if (!IsActiveAndEnabled() || !cam || fromDistance <= 0 || toDistance <= 0) return;
  // Spreading from 100 to 200 halves the size, so 40 becomes 20 and the view zooms in.
  cam->orthographicSize = std::clamp(cam->orthographicSize * fromDistance / toDistance, minZoom, maxZoom);
}

}  // namespace eng
