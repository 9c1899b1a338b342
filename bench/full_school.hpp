// A school as a player with unlimited money leaves it, for the benches that run a full map: every
// building bought, every piece at its top level, a rolled candidate hired onto every piece that
// takes staff (the staff market's way).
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

inline void BuyAndHireEverything(GF::Map& map) {
  GF::GameManager::Instance->SetMoney(1e9f);
  for (const eng::Ref<GF::Building>& ref : map.Buildings)
    if (GF::Building* b = ref.Get()) b->Unlock();
  for (const eng::Ref<GF::Equipment>& ref : map.Equipments) {
    GF::Equipment* e = ref.Get();
    for (int guard = 0; e && !e->IsMaxLevel && guard < 10; ++guard) e->LevelUp();
  }
  for (const eng::Ref<GF::Equipment>& ref : map.Equipments) {
    GF::Equipment* e = ref.Get();
    if (!e || !e->Data || e->Data->StaffId() == "0" || e->Staff) continue;
    const std::string building = e->m_Building->Data->Name();
    GF::StaffData candidate(building, e->GUID, GF::StaffRowOf(building));
    GF::StoredJson::Write(GF::StoredKeys::EquipmentStaff(e->GUID), candidate);
    GF::MVC::Facade::getInstance().SendNotification(GF::MSG::RecruitStaff, std::any(std::string(e->GUID)));
  }
}
