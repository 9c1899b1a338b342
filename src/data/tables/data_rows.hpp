// All row classes of the game's ten data tables.
#pragma once
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "data/tables/dr_exam_result.hpp"
#include "data/tables/dr_map_unlock.hpp"
#include "data/tables/dr_scene.hpp"
#include "data/tables/dr_staff.hpp"
#include "data/tables/dr_staff_buff.hpp"
#include "data/tables/dr_task.hpp"
