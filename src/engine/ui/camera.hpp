// A camera at its object's pose, looking along the object's forward (+Z), up +Y. Orthographic
// cameras show a height of twice their size; perspective ones a vertical field of view. The
// screen is the whole window, in pixels, origin at the bottom left.
#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace eng {

// A half line from the camera into the scene; direction has unit length.
struct CameraRay {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera;

// Camera::WorldToScreenPoint for many points: the camera's pose and the screen are read once,
// and every point lands exactly where the camera itself would put it.
class ScreenProjection {
 public:
  ScreenProjection() = default;
  explicit ScreenProjection(const Camera& camera);
  Vec3 operator()(Vec3 world) const;

 private:
  Quat toLocal_;
  Vec3 origin_;
  bool orthographic_ = false;
  float orthoWidth_ = 1, orthoHeight_ = 1;  // orthographic: half the view in world units
  float tanHalf_ = 1, aspect_ = 1;          // perspective
  float screenWidth_ = 0, screenHeight_ = 0;
};

class Camera : public Component {
 public:
  void ReadFields(const Json& j);

  bool orthographic = false;
  float orthographicSize = 5;
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  int cullingMask = -1;  // the layers it shows, one bit per layer
  float depth = 0;       // cameras with a higher depth draw later

  bool ShowsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }
  float Aspect() const;

  // Through a screen point (pixels), starting on the near plane.
  CameraRay ScreenPointToRay(Vec2 screen) const;
  // x, y in pixels; z is the distance in front of the camera (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // x, y in pixels; z the distance in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  // The first enabled camera on an active object tagged "MainCamera" (creation order).
  static Camera* Main();
  // Enabled cameras on active objects, by depth then creation order.
  static std::vector<Camera*> AllCameras();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
