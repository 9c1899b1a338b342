/*
 * Gathers the buildings of the scene group, initialises them in group order and then answers
 * lookups and income sums over them. Awake publishes the map through Instance, and the lookups
 * skip references that no longer resolve and entries without a data row.
 */
#include "simulation/campus/map.hpp"

#include <algorithm>

#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/process_state.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("Map", &Map::ResetInstance);
}  // namespace

void Map::ReadFields(const eng::Json& j) { buildingsRef_ = ReadObjectRef(j, "Buildings", "Buildings"); }

void Map::Awake() {
  ComponentEx::Awake();
  Buildings.clear();
  for (eng::GameObject* go : ResolveGroupRef(*this, buildingsRef_, "Buildings")) {
    if (Building* b = go->GetComponent<Building>())
      Buildings.emplace_back(b);
    else
      MyDebug::LogError("'" + go->Path() + "' is in the buildings group but has no Building");
  }
  // Published before the buildings are initialised, so code run by InitBuilding can already reach
  // the map.
  Instance = this;
  for (const eng::Ref<Building>& ref : Buildings) {
    Building* b = ref.Get();
    b->InitBuilding();
    // Copied only after InitBuilding, which has to fill the building's own list first.
    for (const eng::Ref<Equipment>& e : b->Equipments) Equipments.push_back(e);
  }
}

void Map::OnDestroy() {
  // Cleared only if still this map, so a late teardown does not wipe out a newer one.
  if (Instance == this) Instance = nullptr;
  ComponentEx::OnDestroy();
}

Building* Map::FindBuilding(const std::string& name) const {
  for (const eng::Ref<Building>& ref : Buildings)
    if (Building* b = ref.Get(); b && b->Data && b->Data->Name() == name) return b;
  return nullptr;
}

Building* Map::GetBuilding(const std::string& name) const {
  if (Building* b = FindBuilding(name)) return b;
  MyDebug::LogError("不存在名为" + name + "的建筑");
  return nullptr;
}

std::vector<Equipment*> Map::GetEquipments(const std::string& name) const {
  std::vector<Equipment*> out;
  for (const eng::Ref<Equipment>& ref : Equipments)
    if (Equipment* e = ref.Get(); e && e->Data && e->Data->Name() == name) out.push_back(e);
  return out;
}

// With built incomes of 200 (row 1), 150 and 100, the plain sum is 450; ignoring row 1 leaves 250,
// which is raised to 500.
int Map::GetTotalGain(bool needIgnore) const {
  int total = 0;
  for (const eng::Ref<Building>& ref : Buildings) {
    const Building* b = ref.Get();
    if (!b || !b->Data || b->Level <= 0) continue;
    if (needIgnore && (b->Data->Id() == 1 || b->Data->Id() == 9)) continue;
    total += b->GetMinGain();
  }
  return needIgnore ? std::max(total, 500) : total;
}

}  // namespace GF
