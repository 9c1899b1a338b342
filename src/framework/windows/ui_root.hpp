// The window canvas: the camera that draws the windows and the roots of the three layers
// ("MainRoot", "MiddleRoot", "TipRoot" beside the child "UICamera"). Places a window on its layer.
#pragma once
#include <array>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/canvas.hpp"
#include "framework/windows/ui_types.hpp"

namespace eng {
class Camera;
class GameObject;
class Transform;
}  // namespace eng

namespace GF {

class UIBase;

class UIRoot : public eng::Component {
 public:
  static constexpr const char* kCameraChild = "UICamera";

  // Takes the camera of the child "UICamera" and registers the layer roots that exist. Without
  // the camera it logs "找不到UI相机" and registers no layer, so windows go under the canvas.
  void Init();
  eng::Camera* GetUICamera() const { return uiCamera_.Get(); }
  // The layer's root, or null when it has none (windows then go under the canvas itself).
  eng::Transform* LayerRoot(EUILEVELTYPE level) const;
  // Puts the window under its layer's root with a zero pose, unit scale and zero size delta.
  void ShowUI(UIBase* window);
  // Windows drawn by the window camera, or over the screen.
  void ChangeRenderMode(eng::RenderMode mode);

 private:
  eng::Ref<eng::Camera> uiCamera_;
  std::array<eng::Ref<eng::GameObject>, kUILevelCount> rootGroup_;
};

}  // namespace GF
