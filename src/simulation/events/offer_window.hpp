// What the map's events need of the reward offer window (UIGetMoney): it is handed the event's
// row and answers once, true when the player took the reward. The window itself lives with the
// other windows, above the map.
#pragma once
#include <functional>

#include "data/records/normal_event_data.hpp"

namespace GF {

class OfferWindow {
 public:
  virtual ~OfferWindow() = default;
  virtual void InitData(const NormalEventData& data, std::function<void(bool)> callback) = 0;
};

}  // namespace GF
