// The rewarded-video placements. The member name is the placement name sent to analytics; the
// value is the id of the placement's tuning row in "GameData/AdsParameter.json".
#pragma once
#include <string>

namespace GF {

enum class AdsType {
  getmoney = 1,
  staffrenew = 2,
  event_tuhao = 3,
  event_wanghong = 4,
  weixiugong_1 = 5,
  offlinereward = 6,
  dailyreward = 7,
  pickevent = 8,
  examresults = 9,
  speedup = 10,
  fixcar = 11,
  curestudent = 12,
  lottery = 13,
  investorevent = 14,
  minigameheart = 15,
  minigamedoublereward = 16,
  taskdoublereward = 17,
  caishen = 18,
  xueyuan = 19,
  repair = 20,
  skiplevel = 21,
};

constexpr int kFirstAdsType = 1;
constexpr int kLastAdsType = 21;

// "offlinereward" for AdsType::offlinereward; the decimal value for a number outside 1..21.
std::string AdsTypeName(AdsType type);

}  // namespace GF
