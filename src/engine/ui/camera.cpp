/*
 * Converts between world positions and window pixels, and tracks the enabled cameras of a world.
 * Cameras join the registry when enabled and leave it when disabled or destroyed; Main and
 * AllCameras search that list in the current world. The conversions share a middle step,
 * coordinates that run from -1 to 1 across the window with 0 at its centre, scaled by half the
 * view's size.
 */
#include "engine/ui/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/screen.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {
namespace {

class CameraRegistry : public WorldService {
 public:
  // The list holds raw pointers, so a destroyed camera must leave it. Removing one that OnDisable
  // already took out changes nothing.
  void OnComponentDestroyed(Component& c) override {
    if (auto* cam = dynamic_cast<Camera*>(&c)) Remove(cam);
  }
  void Add(Camera* c) {
    // A camera is listed once at most, otherwise AllCameras would return it twice.
    if (std::find(cameras.begin(), cameras.end(), c) == cameras.end()) cameras.push_back(c);
  }
  void Remove(Camera* c) { cameras.erase(std::remove(cameras.begin(), cameras.end(), c), cameras.end()); }
  std::vector<Camera*> cameras;
};

}  // namespace

void Camera::ReadFields(const Json& j) {
  orthographic = ReadBool(j, "orthographic", orthographic);
  orthographicSize = ReadFloat(j, "orthographicSize", orthographicSize);
  // Written as a negation so that NaN is refused too. The size becomes a divisor in
  // ScreenProjection.
  if (!(orthographicSize > 0)) throw FieldError("orthographicSize", "expected a size above 0");
  fieldOfView = ReadFloat(j, "fieldOfView", fieldOfView);
  if (fieldOfView <= 0 || fieldOfView >= 180) throw FieldError("fieldOfView", "expected degrees between 0 and 180");
  nearClipPlane = ReadFloat(j, "nearClipPlane", nearClipPlane);
  farClipPlane = ReadFloat(j, "farClipPlane", farClipPlane);
  cullingMask = ReadInt(j, "cullingMask", cullingMask);
  depth = ReadFloat(j, "depth", depth);
}

void Camera::OnEnable() { world().Service<CameraRegistry>().Add(this); }
void Camera::OnDisable() { world().Service<CameraRegistry>().Remove(this); }

float Camera::Aspect() const { return Screen::Aspect(); }

CameraRay Camera::ScreenPointToRay(Vec2 screen) const {
  // Pixels to the -1 to 1 range: in a window 800 wide, x = 600 gives 2 * 600 / 800 - 1 = 0.5.
  const float nx = 2.0f * screen.x / static_cast<float>(Screen::Width()) - 1.0f;
  const float ny = 2.0f * screen.y / static_cast<float>(Screen::Height()) - 1.0f;
  const Transform& t = transform();
  const Quat rot = t.Rotation();
  CameraRay ray;
  if (orthographic) {
    // Orthographic rays are parallel, so the pixel moves the origin and leaves the direction
    // alone.
    const Vec3 offset{nx * orthographicSize * Aspect(), ny * orthographicSize, nearClipPlane};
    ray.origin = t.Position() + rot * offset;
    ray.direction = (rot * Vec3::Forward()).Normalized();
  } else {
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // With z at exactly 1, multiplying by nearClipPlane puts the origin on the near plane.
    // Normalizing has to wait until after that, or off-centre rays would start short of it.
    const Vec3 dir{nx * tanHalf * Aspect(), ny * tanHalf, 1.0f};
    ray.origin = t.Position() + rot * (dir * nearClipPlane);
    ray.direction = (rot * dir).Normalized();
  }
  return ray;
}

// Takes a snapshot: a camera that moves or a window that resizes afterwards needs a new
// projection.
ScreenProjection::ScreenProjection(const Camera& camera)
    : toLocal_(camera.transform().Rotation().Inverse()),
      origin_(camera.transform().Position()),
      orthographic_(camera.orthographic),
      screenWidth_(static_cast<float>(Screen::Width())),
      screenHeight_(static_cast<float>(Screen::Height())) {
  if (orthographic_) {
    orthoWidth_ = camera.orthographicSize * camera.Aspect();
    orthoHeight_ = camera.orthographicSize;
  } else {
    tanHalf_ = std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
    aspect_ = camera.Aspect();
  }
}

Vec3 ScreenProjection::operator()(Vec3 world) const {
  const Vec3 local = toLocal_ * (world - origin_);
  float nx, ny;
  if (orthographic_) {
    nx = local.x / orthoWidth_;
    ny = local.y / orthoHeight_;
  } else {
    // Keeps a point level with the camera from dividing by zero. Points behind keep their negative
    // z, which mirrors x and y, so callers must look at the returned z before using the pixel.
    const float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
    nx = local.x / (z * tanHalf_ * aspect_);
    ny = local.y / (z * tanHalf_);
  }
  return {(nx + 1.0f) * 0.5f * screenWidth_, (ny + 1.0f) * 0.5f * screenHeight_, local.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ScreenProjection(*this)(world); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const float nx = 2.0f * screen.x / static_cast<float>(Screen::Width()) - 1.0f;
  const float ny = 2.0f * screen.y / static_cast<float>(Screen::Height()) - 1.0f;
  Vec3 local;
  if (orthographic) {
    local = {nx * orthographicSize * Aspect(), ny * orthographicSize, screen.z};
  } else {
    // The view widens in step with depth: at 90 degrees the tangent is 1, so at z = 10 the top
    // edge lies 10 units above the axis.
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    local = {nx * tanHalf * Aspect() * screen.z, ny * tanHalf * screen.z, screen.z};
  }
  return transform().Position() + transform().Rotation() * local;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (Camera* c : World::Current().Service<CameraRegistry>().cameras)
    if (c->IsActiveAndEnabled()) out.push_back(c);
  // The id settles equal depths, because list order changes when a camera is disabled and enabled
  // again.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->Id() < b->Id();
  });
  return out;
}

Camera* Camera::Main() {
  Camera* best = nullptr;
  // Picks the lowest id instead of the first entry, since enabling a camera again moves it to the
  // back of the list.
  for (Camera* c : World::Current().Service<CameraRegistry>().cameras)
    if (c->IsActiveAndEnabled() && c->gameObject().CompareTag("MainCamera") && (!best || c->Id() < best->Id())) best = c;
  return best;
}

}  // namespace eng
