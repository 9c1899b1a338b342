// The fixed analytics event names; the member name is the event name sent.
#pragma once
#include <string>

namespace GF {

enum class EventID {
  exit_in1s = 0,
  exit_in5s = 1,
  exit_in20s = 2,
  exit_in60s = 3,
  taskCmpPlayer = 4,
  task_entryBtn = 5,
  minigame_entryBtn = 6,
  minigameK2_beginLv = 7,
  minigameK2_cmpLv = 8,
  minigameK2_failLv = 9,
  minigameK2_replayLv = 10,
  minigameK2_quitLv = 11,
  minigameK3_beginLv = 12,
  minigameK3_cmpLv = 13,
  minigameK3_replayLv = 14,
  minigameK3_quitLv = 15,
  exam_entryBtn = 16,
  exam_nextBtn = 17,
  exam_goexamBtn = 18,
  ads_show = 19,
  ads_click = 20,
  ads_reward = 21,
  ads_fail = 22,
  map2_go = 23,
  income = 24,
  openGM = 25,
  examtask = 26,
};

// "exit_in1s" for EventID::exit_in1s; the decimal value for a number outside the list.
std::string EventIdName(EventID id);

}  // namespace GF
