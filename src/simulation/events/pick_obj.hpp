// A pick-up item lying on a campus spot: it keeps its event row and the callback of the timer
// that placed it, and when it goes it runs that callback and frees its spot.
#pragma once
#include <functional>

#include "data/records/pick_event_data.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace eng {
class GameObject;
}

namespace GF {

class PickObj : public eng::Component {
 public:
  PickEventData Data;

  // The row it offers and what to run when it is gone; the spot is the object it lies under.
  void InitData(const PickEventData& data, std::function<void()> callback);

 protected:
  void OnDestroy() override;

 private:
  std::function<void()> callback_;
  eng::Ref<eng::GameObject> spot_;
};

}  // namespace GF
