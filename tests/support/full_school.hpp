// A school as a player with unlimited money leaves it, for the map runs and the benches that
// need a full map: every building bought, every piece levelled one level at a time to its top
// (choosing the next piece in the level-up window takes the highlight off the last one), and a
// rolled candidate hired onto every piece that takes staff, the staff market's way.
#pragma once
#include <any>
#include <string>

#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/staff/staff_data.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF::test {

// Hires a rolled candidate for the piece the way the staff market does, if it takes staff.
inline void HireFor(Equipment& e) {
  if (!e.Data || e.Data->StaffId() == "0" || e.Staff) return;
  const std::string building = e.m_Building->Data->Name();
  StaffData candidate(building, e.GUID, StaffRowOf(building));
  StoredJson::Write(StoredKeys::EquipmentStaff(e.GUID), candidate);
  MVC::Facade::getInstance().SendNotification(MSG::RecruitStaff, std::any(std::string(e.GUID)));
}

inline void BuyAndHireEverything(Map& map) {
  GameManager::Instance->SetMoney(1e9f);
  for (const eng::Ref<Building>& ref : map.Buildings)
    if (Building* b = ref.Get()) b->Unlock();
  for (const eng::Ref<Equipment>& ref : map.Equipments) {
    Equipment* e = ref.Get();
    if (!e) continue;
    for (int guard = 0; !e->IsMaxLevel && guard < 10; ++guard) e->LevelUp();
    e->OnFocus(false);
  }
  for (const eng::Ref<Equipment>& ref : map.Equipments)
    if (Equipment* e = ref.Get()) HireFor(*e);
}

}  // namespace GF::test
