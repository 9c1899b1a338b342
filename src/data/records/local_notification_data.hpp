// A row of "GameData/LocalNotificationData.json": the text and timing of a local notification.
#pragma once
#include <string>

#include "data/store/json_record.hpp"

namespace GF {

struct LocalNotificationData {
  std::string MSG;
  int Hour = 0;          // hours from now
  int Times = 1;         // starts in a day from which the second row is used
  int EarliestTime = 0;
  int LatestTime = 0;    // hour of day the notification must stay below

  GF_JSON_FIELDS(MSG, Hour, Times, EarliestTime, LatestTime)
};

}  // namespace GF
