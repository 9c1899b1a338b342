/*
 * Looks up an event's analytics name by its enum value and falls back to the number as text, so an
 * unknown id still gives a name.
 */
#include "services/event_id.hpp"

#include <array>

namespace GF {

std::string EventIdName(EventID id) {
  // The position is the enum value, from 0: 24 reads "income". A name inserted in the middle
  // without the same change in the enum would shift the later ones.
  static constexpr std::array<const char*, 27> kNames = {
      "exit_in1s",          "exit_in5s",          "exit_in20s",         "exit_in60s",        "taskCmpPlayer",
      "task_entryBtn",      "minigame_entryBtn",  "minigameK2_beginLv", "minigameK2_cmpLv",  "minigameK2_failLv",
      "minigameK2_replayLv", "minigameK2_quitLv", "minigameK3_beginLv", "minigameK3_cmpLv",  "minigameK3_replayLv",
      "minigameK3_quitLv",  "exam_entryBtn",      "exam_nextBtn",       "exam_goexamBtn",    "ads_show",
      "ads_click",          "ads_reward",         "ads_fail",           "map2_go",           "income",
      "openGM",             "examtask"};
  int i = static_cast<int>(id);
  if (i < 0 || i >= static_cast<int>(kNames.size())) return std::to_string(i);
  return kNames[static_cast<size_t>(i)];
}

}  // namespace GF
