// All row classes of the game's ten data tables.
#pragma once
#include "data/dr_building.hpp"
#include "data/dr_equipment.hpp"
#include "data/dr_exam_result.hpp"
#include "data/dr_map_unlock.hpp"
#include "data/dr_scene.hpp"
#include "data/dr_staff.hpp"
#include "data/dr_staff_buff.hpp"
#include "data/dr_task.hpp"
