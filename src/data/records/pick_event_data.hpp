// A row of "GameData/PickEvent.json": a pick-up item that appears on the campus.
#pragma once
#include <string>

#include "data/store/json_record.hpp"

namespace GF {

struct PickEventData {
  std::string EventId;
  std::string BtnIcon;
  std::string InfoIcon;
  std::string Title;       // localisation keys from here to Des
  std::string DesGet;
  std::string DesDoubled;
  std::string Des;
  std::string ObjId;       // asset of the pick-up object
  int RewardType = 0;      // 0 money, any other value diamonds
  float RewardNumber = 0;
  float RewardAdsDoubled = 1;

  GF_JSON_FIELDS(EventId, BtnIcon, InfoIcon, Title, DesGet, DesDoubled, Des, ObjId, RewardType, RewardNumber,
                 RewardAdsDoubled)
};

}  // namespace GF
