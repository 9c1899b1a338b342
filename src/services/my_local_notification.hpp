// Counts the starts of each calendar day ("LoginTimes" + the device's short date). It schedules
// no local notification.
#pragma once
#include "engine/core/component.hpp"

namespace GF {

class MyLocalNotification : public eng::Component {
 public:
  // Starts today, this one included.
  int LoginTimes = 0;

 protected:
  void Awake() override;
};

}  // namespace GF
