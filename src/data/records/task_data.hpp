// One task of a map as the game keeps and stores it: the task row's columns plus whether its
// reward was collected. Only IsComplete is taken back from stored progress.
#pragma once
#include <string>

#include "data/store/json_record.hpp"
#include "data/tables/dr_task.hpp"

namespace GF {

struct TaskData {
  int Index = 0;  // the task row's id
  std::string Des1;
  std::string Des2;
  int TaskType = 0;
  std::string Target;
  int Level = 0;
  int Number = 0;
  int RewardType = 0;  // 0 money, any other value diamonds
  int RewardValue = 0;
  bool IsComplete = false;
  std::string Eid;

  TaskData() = default;
  explicit TaskData(const DRTaskRow& row)
      : Index(row.Id()), Des1(row.Des1()), Des2(row.Des2()), TaskType(row.TaskType()), Target(row.Target()),
        Level(row.Level()), Number(row.Number()), RewardType(row.RewardType()), RewardValue(row.RewardValue()),
        Eid(row.Eid()) {}
  // A reward-only record (the exam task pays through the same path as a task).
  TaskData(int rewardType, int rewardValue) : RewardType(rewardType), RewardValue(rewardValue) {}

  GF_JSON_FIELDS(Index, Des1, Des2, TaskType, Target, Level, Number, RewardType, RewardValue, IsComplete, Eid)
};

}  // namespace GF
