// A pick-up item lying on a campus spot. It sits on the child that holds the item's tap collider:
// a press opens the reward window and takes the item away at once; unpressed, the item goes
// after its lifetime. When it goes it runs the callback of the timer that placed it and frees its
// spot, once each.
#pragma once
#include <functional>

#include "data/records/pick_event_data.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/pointer_events.hpp"

namespace eng {
class GameObject;
}

namespace GF {

class PickObj : public eng::Component, public eng::IMouseDownHandler {
 public:
  static constexpr int kLifePlacement = 8;  // the advert row whose Parameter4 is the lifetime
  PickEventData Data;

  // The row it offers and what to run when it is gone. The item (the parent of this object) is
  // put at its spot's origin and set to go after its lifetime.
  void InitData(const PickEventData& data, std::function<void()> callback);
  // The item object: the parent of this component's object.
  eng::GameObject* PickUpObject() const;

  void OnMouseDown() override;

 protected:
  void OnDestroy() override;

 private:
  std::function<void()> callback_;
  eng::Ref<eng::GameObject> spot_;
  bool taken_ = false;
};

}  // namespace GF
