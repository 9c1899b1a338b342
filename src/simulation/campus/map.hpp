// The campus of the loaded map: its buildings in chain order, every piece of equipment, the hired
// staff standing on the map, and the map's income per minute (the reward base).
#pragma once
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "framework/hub/component_ex.hpp"
#include "simulation/campus/object_refs.hpp"

namespace GF {

class Building;
class Equipment;
class Staff;

class Map : public ComponentEx {
 public:
  static inline Map* Instance = nullptr;

  std::vector<eng::Ref<Building>> Buildings;
  std::vector<eng::Ref<Equipment>> Equipments;
  std::vector<eng::Ref<Staff>> Staffs;

  // The first building whose row name is name; null and an error log otherwise.
  Building* GetBuilding(const std::string& name) const;
  // The same without the log, for callers to whom a missing building is an answer.
  Building* FindBuilding(const std::string& name) const;
  std::vector<Equipment*> GetEquipments(const std::string& name) const;
  // Sum of the built buildings' whole incomes per minute; with needIgnore rows 1 and 9 are left
  // out and the sum is at least 500.
  int GetTotalGain(bool needIgnore) const;

  // Template field: "Buildings", the group whose children are the buildings (default "Buildings").
  void ReadFields(const eng::Json& j);

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ObjectRef buildingsRef_{"Buildings"};
};

}  // namespace GF
