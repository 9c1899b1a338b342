// A building row's equipment entries: which pieces it has, at which index, and their level
// while nothing is stored.
#pragma once
#include <string>
#include <vector>

namespace GF {

struct DefaultEquipmentData {
  std::string Id;  // the equipment's name: its scene object and its equipment-table row Name
  int Index = 0;
  int Level = 0;   // default level
};

struct DefaultBuildingData {
  std::vector<DefaultEquipmentData> Equipments;  // in cell order
};

}  // namespace GF
