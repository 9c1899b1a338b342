// "GameData/Config.json": the general tuning of the game. A member the file leaves out keeps
// the default written here.
#pragma once
#include <vector>

#include "data/store/json_record.hpp"

namespace GF {

struct Config {
  int AdsDelay = 3;                 // seconds added to a window button's delayed showing
  int FiveStaff = 3;                // default mode of a staff market
  bool GodManTips = true;           // false: the god-of-wealth item does nothing
  bool ShowAllAdsPosition = false;  // event and speed-up entries before their guides
  bool ButtonNeedGray = false;      // grey buy buttons while money is short
  int TuhaoInterval = 120;          // seconds between advert offers
  std::vector<int> MiniGameLevelID;
  std::vector<int> ExamScore;       // score per passed student, subjects one to four
  std::vector<int> ExamParam;
  std::vector<int> DelayAdsParam;   // idle tips on, idle seconds, chance %, rich visitor cool-down
  std::vector<float> Map1Exp;       // experience for star k at entry k - 1
  std::vector<float> Map2Exp;
  std::vector<float> Map3Exp;
  int ExamTaskDelay = 30;           // real seconds before the exam task is offered

  GF_JSON_FIELDS(AdsDelay, FiveStaff, GodManTips, ShowAllAdsPosition, ButtonNeedGray, TuhaoInterval, MiniGameLevelID,
                 ExamScore, ExamParam, DelayAdsParam, Map1Exp, Map2Exp, Map3Exp, ExamTaskDelay)
};

}  // namespace GF
