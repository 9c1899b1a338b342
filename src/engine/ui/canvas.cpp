/*
 * Keeps a canvas registered with the ui system while it is enabled, and works out how canvases
 * nest. Nesting is not cached: each query walks up the parents and counts enabled canvases only,
 * so disabling an outer canvas can turn an inner one into a root.
 */
#include "engine/ui/canvas.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/core/object_path.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

void Canvas::ReadFields(const Json& j) {
  renderMode = ReadEnum(j, "renderMode", renderMode,
                        {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                         {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}});
  sortingOrder = ReadInt(j, "sortingOrder", sortingOrder);
  overrideSorting = ReadBool(j, "overrideSorting", overrideSorting);
  planeDistance = ReadFloat(j, "planeDistance", planeDistance);
  // Only the path is stored here; Awake looks up the object.
  worldCameraPath_ = ReadString(j, "worldCamera", "");
}

void Canvas::Awake() {
  EnsureRectTransform(gameObject());
  // A path that finds nothing leaves the camera unset without an error.
  if (!worldCameraPath_.empty())
    if (GameObject* go = FindRelative(gameObject(), worldCameraPath_)) worldCamera_ = go->GetComponent<Camera>();
}

void Canvas::OnEnable() {
  world().Service<UiSystem>().AddCanvas(this);
  // Relies on the rectangle that Awake ensured.
  if (IsRootCanvas()) gameObject().GetComponent<RectTransform>()->SyncSelf();
}

void Canvas::OnDisable() { world().Service<UiSystem>().RemoveCanvas(this); }

Camera* Canvas::WorldCamera() const { return worldCamera_.Get(); }
void Canvas::SetWorldCamera(Camera* camera) { worldCamera_ = camera; }

bool Canvas::IsRootCanvas() const {
  // Starts at the parent, so another canvas on the same object does not count.
  for (const Transform* t = transform().Parent(); t; t = t->Parent())
    for (auto* c : t->gameObject().GetComponents<Canvas>())
      if (c->Enabled()) return false;
  return true;
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  // The walk goes on to the top and the last match wins; with no enabled canvas above, the result
  // is this one.
  for (const Transform* t = transform().Parent(); t; t = t->Parent())
    for (auto* c : t->gameObject().GetComponents<Canvas>())
      if (c->Enabled()) root = c;
  return root;
}

void Canvas::ForceUpdateCanvases() { World::Current().Service<UiSystem>().SyncAll(); }

}  // namespace eng
