/*
 * Turns a placement into its analytics name by table lookup, with the number as text for a value
 * outside the table.
 */
#include "services/ads_type.hpp"

#include <array>

namespace GF {

std::string AdsTypeName(AdsType type) {
  // Kept in enum order: value 6 reads index 5, "offlinereward". A new placement needs its name
  // here and a higher kLastAdsType.
  static constexpr std::array<const char*, 21> kNames = {
      "getmoney",      "staffrenew",    "event_tuhao",  "event_wanghong", "weixiugong_1",
      "offlinereward", "dailyreward",   "pickevent",    "examresults",    "speedup",
      "fixcar",        "curestudent",   "lottery",      "investorevent",  "minigameheart",
      "minigamedoublereward", "taskdoublereward", "caishen", "xueyuan", "repair",
      "skiplevel"};
  int v = static_cast<int>(type);
  if (v < kFirstAdsType || v > kLastAdsType) return std::to_string(v);
  return kNames[static_cast<size_t>(v - kFirstAdsType)];
}

}  // namespace GF
