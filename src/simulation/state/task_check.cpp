/*
 * Answers whether one task is met at the moment of the call by reading the Map and GameManager
 * singletons. Type 0 is decided by the level of a single building; the other known types gather a
 * number in count and share the final comparison with task.Number. Nothing is remembered between
 * calls, so the answer follows the campus as it changes.
 */
#include "simulation/state/task_check.hpp"

#include "data/records/task_data.hpp"
#include "data/tables/dr_equipment.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

bool IsCompleted(const TaskData& task) {
  const Map* map = Map::Instance;
  const GameManager* gm = GameManager::Instance;
  int count = 0;
  switch (task.TaskType) {
    case 0: {
      const Building* b = map ? map->FindBuilding(task.Target) : nullptr;
      return b && b->Level == 1;  // a target the map lacks is never met
    }
    case 1:
      if (!map) return false;
      // Level is a minimum here: with Level 2 and Number 3, matching pieces of levels 1, 2, 2 and
      // 5 count three.
      for (const eng::Ref<Equipment>& ref : map->Equipments)
        if (const Equipment* e = ref.Get(); e && e->Data && e->Level >= task.Level && e->Data->Name() == task.Target)
          ++count;
      break;
    case 2:
      if (!map) return false;
      for (const eng::Ref<Staff>& ref : map->Staffs)
        if (const Staff* s = ref.GetLive(); s && s->SD.Type == task.Target) ++count;
      break;
    case 3:
      if (!gm) return false;
      count = gm->TotalStudentCount();
      break;
    case 4:
      if (!gm) return false;
      count = gm->GraduateStudentCount();
      break;
    case 5:
      if (!gm) return false;
      count = gm->GetStarCount();
      break;
    default:
      return false;
  }
  return count >= task.Number;
}

}  // namespace GF
