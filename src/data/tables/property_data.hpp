// The (property index, value) pairs of one equipment level, and the per-level table of an
// equipment row. A building merges its pieces' tables into one with AddProperty.
#pragma once
#include <vector>

namespace GF {

struct PropertyLevelData {
  int Index = 0;  // property index (meanings fixed by the campus model)
  int Value = 0;
  PropertyLevelData() = default;
  PropertyLevelData(int index, int value) : Index(index), Value(value) {}
  bool operator==(const PropertyLevelData&) const = default;
};

struct PropertyData {
  std::vector<PropertyLevelData> LevelDatas;

  // Adds each entry of data to every entry here with the same index, or appends it when this
  // table has none; data itself is left untouched.
  void AddProperty(const PropertyData& data);
  // Value of the first entry with that index, or nullptr.
  const PropertyLevelData* Find(int index) const;
};

struct EquipmentPropertyData {
  std::vector<PropertyData> Propertys;  // entry k holds level k + 1
};

}  // namespace GF
