// One facility of the campus, keyed by its object name (its building row): bought once, its
// equipment set up and linked at map creation, its income smoothed every 60 s of game time.
#pragma once
#include <string>
#include <vector>

#include "data/tables/property_data.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "framework/hub/component_ex.hpp"
#include "simulation/campus/queue_up.hpp"

namespace GF {

class DRBuilding;
class Equipment;

class Building : public ComponentEx {
 public:
  static constexpr float kIncomeStepSeconds = 60;

  const DRBuilding* Data = nullptr;
  int Level = 0;  // 0 not built, 1 built
  // The pieces that were set up (each with its row and entry), in hierarchy order.
  std::vector<eng::Ref<Equipment>> Equipments;
  std::string GUID;
  PropertyData m_BuildPropertyData;
  float MinGain = 0;      // earned since the last income step
  float lastMinGain = 0;  // smoothed income per minute
  // The waiting places of the facility on this building, front first (filled by the facility).
  std::vector<QueueUp> QueueUpData;

  // Called once by the map when it is created.
  void InitBuilding();
  Equipment* GetEquipment(const std::string& name, int index) const;
  std::vector<Equipment*> GetEquipments(const std::string& name) const;
  // The building's total of a property over its built pieces; 0 (logged) when none has it.
  int GetProperty(int index);
  // Buys it; a building already built is left alone.
  void Unlock();
  int GetMinGain() const { return static_cast<int>(lastMinGain); }

 private:
  eng::Routine RefreshMinGain();
  void ShowLevelModels();
};

}  // namespace GF
