// A row of "GameData/Daily.json": the reward of one day of the seven-day sign-in.
#pragma once
#include "data/store/json_record.hpp"

namespace GF {

struct DailyData {
  int IsGet = 0;           // 1 when claimed; the window fills it from the stored day flag
  int RewardType = 0;      // 0 money, any other value diamonds
  float RewardNumber = 0;
  int RewardLevel = 0;     // picture variant

  DailyData() = default;
  // The row's reward with the claimed flag of this player.
  DailyData(const DailyData& row, int isGet)
      : IsGet(isGet), RewardType(row.RewardType), RewardNumber(row.RewardNumber), RewardLevel(row.RewardLevel) {}

  GF_JSON_FIELDS(IsGet, RewardType, RewardNumber, RewardLevel)
};

}  // namespace GF
