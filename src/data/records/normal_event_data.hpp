// A row of "GameData/NormalEvent.json": a timed campus event offered from the HUD.
#pragma once
#include <string>
#include <vector>

#include "data/store/json_record.hpp"

namespace GF {

struct NormalEventData {
  std::string EventId;            // "1" diamonds, "2" money, "3" god of wealth, "4" temporary students
  int DailyLimit = 5;
  float EventIntervalTime = 60;   // seconds between two tries
  float Probability = 0.5f;       // chance of each try
  std::string BtnIcon;
  std::string InfoIcon;
  std::string Title;              // localisation key
  std::string Des;                // localisation key
  int RewardType = 0;             // 0 money, 1 diamonds, 2 temporary students
  float RewardNumber = 0;
  bool NeedShow = true;
  std::vector<float> Params;

  GF_JSON_FIELDS(EventId, DailyLimit, EventIntervalTime, Probability, BtnIcon, InfoIcon, Title, Des, RewardType,
                 RewardNumber, NeedShow, Params)
};

}  // namespace GF
