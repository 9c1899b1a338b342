// What the renderer and the input read from the widget trees: the draw order, the clipping,
// and which graphic a point in UI space touches. Draw order: canvases by sorting order (root
// canvases and nested canvases that override sorting each make one bucket, creation order
// among equals), then within a canvas the tree in child order, later siblings on top. Window
// order follows, since windows are siblings under their layer roots.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/ui_rect.hpp"

namespace eng {

class GameObject;
class Graphic;
class World;

// Every enabled graphic on an active object, back to front. Lays out the trees first.
std::vector<Graphic*> CollectDrawOrder(World& world);
// The intersection of the RectMask2D rectangles above the object in UI space; none when unclipped.
std::optional<UiRect> ClipRectOf(GameObject& go);
// Raycastable graphics containing the point (UI space), topmost first; lays out first.
std::vector<Graphic*> RaycastAll(World& world, Vec2 uiPoint);
Graphic* RaycastTopmost(World& world, Vec2 uiPoint);

}  // namespace eng
