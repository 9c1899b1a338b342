// A scroll view: dragging moves its content inside the viewport. The normalised position is
// 0..1 on each axis (x 0 shows the left edge, y 0 the bottom edge, y 1 the top) and stays in
// range while clamped. No inertia: the content stops where the finger leaves it.
#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_event.hpp"
#include "engine/ui/ui_rect.hpp"

namespace eng {

enum class ScrollMovement { Clamped, Unrestricted };

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  // "content" and "viewport": paths from this object; the viewport defaults to this object.
  void ReadFields(const Json& j);

  bool horizontal = true;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Clamped;

  UiEvent<Vec2> onValueChanged;
  UiEvent<const PointerEventData&> onBeginDrag;
  UiEvent<const PointerEventData&> onEndDrag;

  RectTransform* content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  RectTransform* viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }

  Vec2 NormalizedPosition();
  void SetNormalizedPosition(Vec2 position);
  float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
  float VerticalNormalizedPosition() { return NormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  bool IsDragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  // The content's bounds in the viewport's local space.
  UiRect ContentInView();
  // Moves the content by a vector in viewport space.
  void MoveContent(Vec2 viewDelta);
  void SetAxis(int axis, float value);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  std::string contentPath_, viewportPath_;
  bool dragging_ = false;
  Vec2 dragStartPointer_;  // viewport space
  Vec2 dragStartContent_;  // content's anchored position
};

}  // namespace eng
