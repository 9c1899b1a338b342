// The cells of one table line, split at TAB and trimmed of quotes, with typed reads by column
// that say which column, field and cell failed.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/data_table_extension.hpp"

namespace GF {

class DataRowReader {
 public:
  explicit DataRowReader(std::string_view line);

  size_t CellCount() const { return cells_.size(); }
  std::string_view Cell(size_t column, std::string_view field) const;

  int Int(size_t column, std::string_view field) const;
  float Float(size_t column, std::string_view field) const;
  std::string Text(size_t column, std::string_view field) const;
  std::vector<std::string> TextList(size_t column, std::string_view field) const;
  std::vector<int> IntList(size_t column, std::string_view field) const;
  std::vector<float> FloatList(size_t column, std::string_view field) const;
  eng::Vec3 Vector(size_t column, std::string_view field) const;
  std::vector<eng::Vec3> VectorList(size_t column, std::string_view field) const;
  DefaultBuildingData EquipmentEntries(size_t column, std::string_view field) const;
  EquipmentPropertyData LevelProperties(size_t column, std::string_view field) const;
  StaffBuff BuffPool(size_t column, std::string_view field) const;

 private:
  template <class F>
  auto Read(size_t column, std::string_view field, F&& parse) const;

  std::vector<std::string_view> cells_;
};

}  // namespace GF
