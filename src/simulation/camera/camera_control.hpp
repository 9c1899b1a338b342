// The map camera rig: glides to, follows and returns from what the game points it at (by
// notification), passes the player's drags and pinches to the touch camera controller, and
// turns a short tap on a building or a piece of equipment into its build or level-up window.
// The rig's own transform moves; mainCamera is the orthographic camera whose size changes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/camera.hpp"
#include "framework/hub/component_ex.hpp"

namespace eng {
class GameObject;
class TouchCamera;
class TouchInputController;
}  // namespace eng

namespace GF {

class Building;
class Equipment;

class CameraControl : public ComponentEx {
 public:
  static constexpr float kTapSeconds = 0.3f;     // scaled time
  static constexpr float kTapPixels = 30;
  static constexpr float kTapRayLength = 1000;
  static constexpr int kBlockMask = 0x8000;      // layer 15
  static constexpr int kEquipmentMask = 0x1000;  // layer 12
  static constexpr int kBuildingMask = 0x100;    // layer 8
  static constexpr float kResetMaxZoom = 70;

  // The rig of the map being played; cleared when it is destroyed.
  static CameraControl* Instance;
  // A press that began on the map, not on a window, is in progress.
  static bool canDrag;

  eng::Vec3 offset;
  float pressTime = 0;
  eng::Vec3 clickPos;
  float curSize = 0;
  bool isFocus = false;
  float moveSpeed = 0.5f;
  // What the camera follows after each frame's updates; reads empty once the object is gone.
  eng::Ref<eng::GameObject> followObj;
  eng::TweenHandle moveTweener;

  eng::Camera* mainCamera() const;
  eng::TouchInputController* touchInputController() const;
  eng::TouchCamera* touchCamera() const;

  // Fields "offset", "moveSpeed" and the paths "mainCamera", "touchInputController",
  // "touchCamera" (objects holding those components).
  void ReadFields(const eng::Json& j);

  void FocusObj(eng::GameObject* obj, int changeSize);
  void MoveCamera(eng::GameObject* obj, int changeSize);
  // 0: no size given.
  void ResetCamera(int giveSize);
  void FollowObj(eng::GameObject* obj);
  void ShieldCamera(bool isShield);

  // What a tap along the ray picks: nothing (or a blocker), an equipment piece with its
  // building, or a building alone. One cast per layer, nearest first: 15, then 12, then 8.
  struct TapPick {
    Building* building = nullptr;
    Equipment* equipment = nullptr;
  };
  static TapPick PickAt(const eng::CameraRay& ray);

  // (target.x + offset.x, rig y, target.z + offset.z).
  eng::Vec3 TargetPoint(const eng::GameObject& target) const;

  std::vector<std::string> ListNotificationInterests() override;
  void HandleNotification(const MVC::INotification& notification) override;

  static void ResetClassState();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Update() override;
  void LateUpdate() override;
  void KillGlides();
  void Glide(eng::GameObject& obj, int size, bool followAfter);
  void GlideSize(float size, std::function<void()> onComplete = {});
  bool LiveTarget(eng::GameObject* obj, const char* what) const;
  void Tap();

  eng::ObjectRef mainCameraRef_, touchInputControllerRef_, touchCameraRef_;
  eng::Ref<eng::Camera> mainCamera_;
  eng::Ref<eng::TouchInputController> touchInputController_;
  eng::Ref<eng::TouchCamera> touchCamera_;
};

}  // namespace GF
