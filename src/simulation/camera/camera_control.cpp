/*
 * Turns notifications and pointer input into movement of the camera rig. A focus or move request
 * starts two tweens together, one on the rig's position and one on the orthographic size, after
 * killing those still running; a reset tweens the size alone. Once followObj is set, by a finished
 * focus or directly, LateUpdate writes the rig's position from it every frame. Update carries one
 * press through canDrag, clickPos and pressTime, and hands a short, still one to Tap, which casts
 * rays and opens a window.
 */
#include "simulation/camera/camera_control.hpp"

#include <algorithm>
#include <cmath>

#include "data/util/my_debug.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/touch_camera.hpp"
#include "engine/ui/touch_input_controller.hpp"
#include "framework/media/audio_manager.hpp"
#include "framework/windows/ui_manager.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"

namespace GF {

CameraControl* CameraControl::Instance = nullptr;
bool CameraControl::canDrag = false;

namespace {
const bool kProcessReset = eng::AddProcessReset("CameraControl", &CameraControl::ResetClassState);

// A null object gives a null component, so a reference that could not be resolved ends up in
// Awake's list of missing parts.
template <class T>
T* FindOn(eng::GameObject* go) {
  return go ? go->GetComponentInChildren<T>(true) : nullptr;
}
}  // namespace

void CameraControl::ResetClassState() {
  Instance = nullptr;
  canDrag = false;
}

// These three read null once the component is gone, so callers fetch them again at each use and
// test the result instead of keeping the pointer.
eng::Camera* CameraControl::mainCamera() const { return mainCamera_.GetLive(); }
eng::TouchInputController* CameraControl::touchInputController() const { return touchInputController_.GetLive(); }
eng::TouchCamera* CameraControl::touchCamera() const { return touchCamera_.GetLive(); }
void CameraControl::FollowObj(eng::GameObject* obj) { followObj = obj; }

void CameraControl::ReadFields(const eng::Json& j) {
  offset = eng::ReadVec3(j, "offset", offset);
  moveSpeed = eng::ReadNonNegativeFloat(j, "moveSpeed", moveSpeed);
  mainCameraRef_ = eng::ReadObjectRef(j, "mainCamera");
  touchInputControllerRef_ = eng::ReadObjectRef(j, "touchInputController");
  touchCameraRef_ = eng::ReadObjectRef(j, "touchCamera");
}

void CameraControl::Awake() {
  ComponentEx::Awake();
  Instance = this;
  mainCamera_ = FindOn<eng::Camera>(eng::ResolveObjectRef(*this, mainCameraRef_, "mainCamera"));
  touchInputController_ =
      FindOn<eng::TouchInputController>(eng::ResolveObjectRef(*this, touchInputControllerRef_, "touchInputController"));
  touchCamera_ = FindOn<eng::TouchCamera>(eng::ResolveObjectRef(*this, touchCameraRef_, "touchCamera"));
  // The names are gathered first so that a single log line reports all the missing parts. The rig
  // still takes notifications afterwards, because the methods using these parts check for null.
  std::string missing;
  if (!mainCamera()) missing += " mainCamera";
  if (!touchInputController()) missing += " touchInputController";
  if (!touchCamera()) missing += " touchCamera";
  if (!missing.empty())
    MyDebug::LogError("'" + gameObject().Path() + "' CameraControl has no" + missing + "; the camera stays still");
}

void CameraControl::OnDestroy() {
  KillGlides();
  // Another rig may have put itself into Instance before this one is destroyed; the test keeps
  // this call from clearing that newer pointer.
  if (Instance == this) Instance = nullptr;
  ComponentEx::OnDestroy();
}

std::vector<std::string> CameraControl::ListNotificationInterests() {
  return {MSG::FocusObj, MSG::MoveCamera, MSG::ResetCamera, MSG::FollowObj, MSG::ShieldCamera};
}

void CameraControl::HandleNotification(const MVC::INotification& n) {
  const std::string& name = n.Name();
  if (name == MSG::FocusObj) {
    FocusObj(n.ParamAt<eng::GameObject*>(0), n.ParamAt<int>(1));
  } else if (name == MSG::MoveCamera) {
    MoveCamera(n.ParamAt<eng::GameObject*>(0), n.ParamAt<int>(1));
  } else if (name == MSG::ResetCamera) {
    // A notification without a body counts as 0, which makes ResetCamera return to the size it
    // saved.
    ResetCamera(n.HasBody() ? n.BodyAs<int>() : 0);
  } else if (name == MSG::FollowObj) {
    FollowObj(n.BodyAs<eng::GameObject*>());
  } else if (name == MSG::ShieldCamera) {
    ShieldCamera(n.BodyAs<bool>());
  }
}

// The rig keeps its own height and offset.y is not used. With offset (2, 7, -3) and the rig at y
// 20, a target at (10, 0, 5) gives (12, 20, 2).
eng::Vec3 CameraControl::TargetPoint(const eng::GameObject& target) const {
  const eng::Vec3 p = target.transform().Position();
  return {p.x + offset.x, transform().Position().y, p.z + offset.z};
}

// Focus and move call this before changing any state, so a refused request leaves the current
// glide and follow target alone. The camera is part of the test because GlideSize reads its size
// without checking.
bool CameraControl::LiveTarget(eng::GameObject* obj, const char* what) const {
  // A sender may hand over an object that is already gone (a visitor that left the map).
  if (obj && !obj->IsDestroying() && mainCamera()) return true;
  MyDebug::Log(std::string("CameraControl: ") + what + " ignored, " + (mainCamera() ? "the target is gone" : "no camera"));
  return false;
}

// The position tween is found through the transform and the size tween through its handle. The
// size tween may carry the callback that starts following, so leaving it alive could bring back an
// earlier target.
void CameraControl::KillGlides() {
  eng::Tweens::Kill(transform());
  moveTweener.Kill();
}

// Needs a live camera when called. The setter holds a Ref instead of the pointer, as the camera
// may be destroyed while the tween still runs.
void CameraControl::GlideSize(float size, std::function<void()> onComplete) {
  eng::Camera* cam = mainCamera();
  eng::Ref<eng::Camera> camRef = cam;
  moveTweener = eng::Tweens::Value(cam->orthographicSize, size, moveSpeed,
                                   [camRef](float v) {
                                     if (eng::Camera* c = camRef.GetLive()) c->orthographicSize = v;
                                   })
                    .SetEase(eng::Ease::OutQuad)
                    .SetUpdate(true)
                    .SetLink(this);
  if (onComplete) moveTweener.OnComplete(std::move(onComplete));
}

// Both tweens last moveSpeed, which is a duration. The position tween aims at where the target
// stands now; if it walks on, following closes the gap afterwards. Following waits for the size
// tween to complete, because LateUpdate would otherwise overwrite the moving position and the
// glide would become a jump.
void CameraControl::Glide(eng::GameObject& obj, int size, bool followAfter) {
  eng::Tweens::Move(transform(), TargetPoint(obj), moveSpeed).SetEase(eng::Ease::OutQuad).SetUpdate(true);
  std::function<void()> follow;
  if (followAfter) {
    eng::Ref<eng::GameObject> target = &obj;
    follow = [this, target] { followObj = target; };
  }
  GlideSize(static_cast<float>(size), std::move(follow));
}

void CameraControl::FocusObj(eng::GameObject* obj, int changeSize) {
  if (!LiveTarget(obj, "focus")) return;
  // Only the first focus of a series saves the size. Going from 40 to a focus at 20 and then to
  // another at 15 leaves curSize at 40, so a reset returns to 40 and not to 20.
  if (!isFocus) {
    isFocus = true;
    curSize = mainCamera()->orthographicSize;
  }
  followObj = nullptr;
  KillGlides();
  Glide(*obj, changeSize, true);
}

void CameraControl::MoveCamera(eng::GameObject* obj, int changeSize) {
  if (!LiveTarget(obj, "move")) return;
  followObj = nullptr;
  // Ends the focus without going back, so a later ResetCamera does nothing and the camera keeps
  // the size given here.
  isFocus = false;
  KillGlides();
  Glide(*obj, changeSize, false);
}

// Acts only while a focus is on. The rig stays where it is and just the size glides, to the saved
// one or to a nonzero giveSize, which replaces it.
void CameraControl::ResetCamera(int giveSize) {
  if (!isFocus || !mainCamera()) return;
  moveTweener.Kill();
  followObj = nullptr;
  isFocus = false;
  if (eng::TouchCamera* tc = touchCamera()) tc->SetMaxZoom(kResetMaxZoom);
  eng::Tweens::Kill(transform());
  if (giveSize != 0) curSize = static_cast<float>(giveSize);
  GlideSize(curSize);
}

void CameraControl::ShieldCamera(bool isShield) {
  if (eng::TouchInputController* c = touchInputController()) c->SetEnabled(!isShield);
  if (eng::TouchCamera* c = touchCamera()) c->SetEnabled(!isShield);
}

void CameraControl::LateUpdate() {
  if (eng::GameObject* target = followObj.GetLive()) transform().SetPosition(TargetPoint(*target));
}

void CameraControl::Update() {
  if (eng::Input::GetMouseButtonUp(0) && canDrag) {
    canDrag = false;
    const eng::Vec3 at = eng::Input::mousePosition();
    const float dx = at.x - clickPos.x, dy = at.y - clickPos.y;
    // Both limits are exclusive: a press at (100, 100) released at (118, 124) has moved exactly 30
    // pixels and is no tap.
    if (pressTime < kTapSeconds && std::sqrt(dx * dx + dy * dy) < kTapPixels) Tap();
    pressTime = 0;
  }
  // The frame of the press adds no time, since canDrag is set further down.
  if (eng::Input::GetMouseButton(0) && canDrag) pressTime += world().clock().deltaTime;
  if (eng::Input::GetMouseButtonDown(0)) {
    const auto& touches = eng::Input::touches();
    // A press over a window also ends a press the release step never saw (one pressed and
    // released within a frame), so its release cannot tap the map through the window.
    if (!touches.empty() && touches.front().beganOverControl) {
      canDrag = false;
      return;
    }
    canDrag = true;
    clickPos = eng::Input::mousePosition();
  }
}

CameraControl::TapPick CameraControl::PickAt(const eng::CameraRay& ray) {
  eng::RaycastHit hit;
  auto cast = [&](int mask) { return eng::Physics::Raycast(ray.origin, ray.direction, hit, kTapRayLength, mask); };
  TapPick pick;
  // Each cast sees one layer only, so a blocker anywhere along the ray ends the pick, even one
  // lying behind a building.
  if (cast(kBlockMask)) return pick;
  if (cast(kEquipmentMask)) {
    Building* b = hit.gameObject->GetComponentInParent<Building>();
    Equipment* e = hit.gameObject->GetComponentInParent<Equipment>();
    // A hit that lacks either parent falls through to the building cast instead of returning half
    // a pair.
    if (b && e) return {b, e};
  }
  if (cast(kBuildingMask)) pick.building = hit.gameObject->GetComponentInParent<Building>();
  return pick;
}

void CameraControl::Tap() {
  eng::Camera* cam = mainCamera();
  if (!cam) return;
  const eng::Vec3 m = eng::Input::mousePosition();
  const TapPick pick = PickAt(cam->ScreenPointToRay({m.x, m.y}));
  UIManager* ui = UIManager::Instance;
  if (!pick.building || !ui) return;
  if (pick.equipment) {
    ui->OpenUI(EUITYPE::UIEquipmentLevelUp, MVC::Params{pick.building, pick.equipment, 1});
  } else if (pick.building->Level <= 0) {
    ui->OpenUI(EUITYPE::UIBuild, MVC::Params{pick.building});
    if (AudioManager::Instance) AudioManager::Instance->PlaySound(AudioManager::kClickClip, false);
  } else {
    ui->OpenUI(EUITYPE::UIEquipmentLevelUp, MVC::Params{pick.building});
  }
}

}  // namespace GF
