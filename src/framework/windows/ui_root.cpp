/*
 * Looks up the camera and layer objects by child name and places windows under them. Init fills
 * uiCamera_ and rootGroup_, which the other methods read, so it has to run before windows are
 * placed or the canvas is switched to camera mode.
 */
#include "framework/windows/ui_root.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/windows/ui_base.hpp"

namespace GF {

void UIRoot::Init() {
  // Cleared first so that a repeated Init keeps no objects from the previous one.
  for (auto& r : rootGroup_) r.Reset();
  uiCamera_.Reset();
  eng::Transform* cameraChild = transform().Find(kCameraChild);
  eng::Camera* camera = cameraChild ? cameraChild->gameObject().GetComponent<eng::Camera>() : nullptr;
  if (!camera) {
    eng::Log::Error("找不到UI相机");
    return;
  }
  uiCamera_ = camera;
  // The order must match the values of EUILEVELTYPE, since LayerRoot uses the enum value as the
  // index.
  constexpr const char* kLayerChildren[kUILevelCount] = {"MainRoot", "MiddleRoot", "TipRoot"};
  for (int level = 0; level < kUILevelCount; ++level)
    if (eng::Transform* t = transform().Find(kLayerChildren[level])) rootGroup_[level] = &t->gameObject();
}

eng::Transform* UIRoot::LayerRoot(EUILEVELTYPE level) const {
  eng::GameObject* go = rootGroup_[static_cast<int>(level)].Get();
  return go ? &go->transform() : nullptr;
}

void UIRoot::ShowUI(UIBase* window) {
  if (!window) {
    eng::Log::Error("不存在的UI类型:");
    return;
  }
  eng::Transform* parent = LayerRoot(window->UILevelType);
  if (!parent) parent = &transform();
  eng::Transform& t = window->transform();
  t.SetParent(parent, false);
  // Whatever pose the template had is discarded here.
  t.SetLocalPosition({0, 0, 0});
  t.SetLocalRotation(eng::Quat());
  t.SetLocalScale({1, 1, 1});
  eng::RectTransform& rect = eng::EnsureRectTransform(window->gameObject());
  // The anchors stay as the template set them; if they stretch across the parent, a zero size
  // delta makes the window exactly fill it.
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
}

void UIRoot::ChangeRenderMode(eng::RenderMode mode) {
  eng::Canvas* canvas = GetComponent<eng::Canvas>();
  if (!canvas) {
    eng::Log::Error("UIRoot: '" + gameObject().Name() + "' has no canvas");
    return;
  }
  canvas->renderMode = mode;
  // Other modes leave the canvas's world camera as it was.
  if (mode == eng::RenderMode::ScreenSpaceCamera) canvas->SetWorldCamera(uiCamera_.Get());
}

}  // namespace GF
