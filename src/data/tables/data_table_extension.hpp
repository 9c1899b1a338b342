// The game's side of data-table loading: the name rule from table name to row class, the load
// request, and the parsers of every kind of cell. Parsers raise DataError on malformed text.
#pragma once
#include <any>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/default_building_data.hpp"
#include "data/tables/property_data.hpp"
#include "data/tables/staff_buff.hpp"
#include "engine/core/math.hpp"

namespace GF {

class DataTableManager;

struct DataTableExtension {
  static constexpr std::string_view DataRowClassPrefixName = "GF.DR";
  static constexpr char DataSplitSeparators = '\t';
  static constexpr char DataTrimSeparators = '"';
  // The ten tables in the order the start-up loads them.
  static constexpr std::array<std::string_view, 10> DataTableNames = {
      "Scene", "Building", "Equipment", "Staff", "MapUnlock",
      "StaffBuff", "Map1Task", "Map2Task", "Map3Task", "ExamResult"};

  // Content-relative file of a table: "DataTables/Building.txt".
  static std::string AssetName(std::string_view dataTableName);

  // Starts loading one table; the manager reports success or failure on a later frame, with
  // userData. A bad name or an unknown row class only logs a warning.
  static void LoadDataTable(DataTableManager& dataTableComponent, const std::string& dataTableName,
                            const std::string& dataTableAssetName, std::any userData);

  // Splits "Name" or "Name_Second" into the row class name and the table's own name (empty when
  // there is none). False, with the warning logged, for an empty name or two underscores.
  static bool ResolveTableName(std::string_view dataTableName, std::string& rowClassName,
                               std::string& tableName);

  static int ParseInt(std::string_view value);
  static float ParseFloat(std::string_view value);
  static std::vector<std::string> ParseList_string(std::string_view value);
  static std::vector<int> ParseList_int(std::string_view value);
  static std::vector<float> ParseList_float(std::string_view value);
  static eng::Vec3 ParseVector3(std::string_view value);
  static std::vector<eng::Vec3> ParseList_Vector3(std::string_view value);
  static DefaultBuildingData ParseDefaultBuildingData(std::string_view value);
  static EquipmentPropertyData ParseEquipmentPropertyData(std::string_view value);
  static StaffBuff ParseStaffBuff(std::string_view value);

  // Quotes trimmed from both ends; nothing else.
  static std::string_view TrimCell(std::string_view cell);
  // Every piece between separators, empty ones included.
  static std::vector<std::string_view> Split(std::string_view text, char separator);
};

}  // namespace GF
