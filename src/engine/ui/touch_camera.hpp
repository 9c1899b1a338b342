// The map camera's half of the touch camera controller: turns the gestures that
// TouchInputController reads into camera moves. A drag moves this object (the camera or the rig
// it sits on) so that the ground point under the finger stays under it; a pinch scales the
// orthographic size, clamped to [minZoom, maxZoom]; x and z may be held inside bounds.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"
#include "engine/ui/camera.hpp"

namespace eng {

class TouchCamera : public Component {
 public:
  float minZoom = 10;
  float maxZoom = 60;
  float groundHeight = 0;  // the plane the drag keeps under the finger
  bool useBounds = false;
  Vec2 boundsMin{-1e6f, -1e6f};  // x, z
  Vec2 boundsMax{1e6f, 1e6f};

  // Fields "camera" (path to the camera's object; empty: this object or below it), "minZoom",
  // "maxZoom", "groundHeight", "boundsMin" and "boundsMax" ([x, z]; either one turns bounds on).
  void ReadFields(const Json& j);

  void SetMaxZoom(float value) { maxZoom = value; }
  // The camera whose rays and size it uses; null when it has none (then it does nothing).
  Camera* TargetCamera() const { return camera_.GetLive(); }
  void SetCamera(Camera* camera) { camera_ = camera; }

  // A finger moved from one screen point to another.
  void Drag(Vec2 fromScreen, Vec2 toScreen);
  // Fingers spread from one distance to another (apart: zoom in).
  void Pinch(float fromDistance, float toDistance);

 protected:
  void Awake() override;

 private:
  bool GroundPoint(Vec2 screen, Vec3& out) const;
  ObjectRef cameraRef_;
  Ref<Camera> camera_;
};

}  // namespace eng
