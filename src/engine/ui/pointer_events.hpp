// What a component learns of a touch on it, and the handler interfaces it implements to
// learn it. A press goes to the nearest handler at or above the topmost graphic under the
// touch; that handler then receives the release (wherever it happens) and, when the release
// is over it and no drag began, the click. The nearest drag handler above the graphic gets
// the drag once the touch has moved past the drag threshold.
#pragma once
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels
  Vec2 delta;          // screen pixels since the previous event of this pointer
  Vec2 pressPosition;  // screen pixels where the press began
  Ref<GameObject> hitObject;    // the graphic under the pointer at this event
  Ref<GameObject> pressObject;  // the object whose handler took the press
  Ref<GameObject> dragObject;   // the object whose handler takes the drag
  bool dragging = false;
  bool eligibleForClick = false;
  double pressRealTime = 0;  // real seconds since the world started, at the press
  double pressGameTime = 0;

  // The pointer in UI space.
  Vec2 UiPosition() const;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
// A scene object's press: a primary press that no widget took, on the nearest collider under
// the main camera's ray (triggers included), reaches every active component of that collider's
// object implementing this.
class IMouseDownHandler {
 public:
  virtual ~IMouseDownHandler() = default;
  virtual void OnMouseDown() = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace eng
