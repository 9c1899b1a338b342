// The root of a widget tree that is drawn and touched. A root canvas covers the screen in UI
// space; a canvas nested under another joins its parent's drawing unless it overrides the
// sorting order. The render mode only tells the renderer whether the windows are drawn over
// the screen or by a camera: the layout in UI space is the same in both.
#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"

namespace eng {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
 public:
  void ReadFields(const Json& j);

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Higher orders draw above and are touched first.
  int sortingOrder = 0;
  // A nested canvas with its own place in the order.
  bool overrideSorting = false;
  // How far in front of the camera the renderer puts the windows in camera mode.
  float planeDistance = 100;

  Camera* WorldCamera() const;
  void SetWorldCamera(Camera* camera);

  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  // Its own bucket in the draw order: a root canvas or an overriding nested one.
  bool SortsOnItsOwn() const { return overrideSorting || IsRootCanvas(); }

  // Lays out and places every widget of the current world now (it also happens every frame).
  static void ForceUpdateCanvases();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<Camera> worldCamera_;
  std::string worldCameraPath_;
};

}  // namespace eng
