/*
 * Turns table names into load requests and cell texts into typed values. The cell formats nest by
 * separator: '#' divides the items of a cell, '+' the parts of an item, and ':' or ',' the
 * smallest values. Outer parsers run inner ones through Piece, so an error raised at one number
 * collects its position at each level on the way up. The pieces are views into the cell text until
 * a parser copies or converts them.
 */
#include "data/tables/data_table_extension.hpp"

#include "data/tables/data_error.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/number_text.hpp"
#include "engine/core/log.hpp"

namespace GF {
namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Runs a piece parser and names the piece in the error ("item 2 of '1#2#x': ...").
template <class F>
auto Piece(std::string_view whole, size_t number, std::string_view what, F&& parse) {
  try {
    return parse();
  } catch (const DataError& e) {
    // Nested calls build a path to the fault: the vector list '1,2,3#4,y,6' gives "item 2 of
    // '1,2,3#4,y,6': component 2 of '4,y,6': 'y' is not a number".
    throw DataError(std::string(what) + " " + std::to_string(number) + " of " + Quoted(whole) + ": " +
                    e.what());
  }
}

// Tested ahead of the parsing so that an empty cell gets a message of its own and not a complaint
// about the text ''.
void RequireNotEmpty(std::string_view value, std::string_view kind) {
  if (value.empty()) throw DataError("empty cell where " + std::string(kind) + " is expected");
}

}  // namespace

std::string DataTableExtension::AssetName(std::string_view dataTableName) {
  return "DataTables/" + std::string(dataTableName) + ".txt";
}

bool DataTableExtension::ResolveTableName(std::string_view dataTableName, std::string& rowClassName,
                                          std::string& tableName) {
  // "Building_Old" becomes "GF.DRBuilding" and "Old", while "A_B_C" has three parts and is
  // refused. An empty name also splits into one part, so it needs its own test.
  std::vector<std::string_view> parts = Split(dataTableName, '_');
  if (dataTableName.empty() || parts.size() >= 3) {
    eng::Log::Warning("Data table name is invalid.");
    return false;
  }
  // The two outputs are written only on success; after false they keep what the caller had in
  // them.
  rowClassName = std::string(DataRowClassPrefixName) + std::string(parts[0]);
  tableName = parts.size() > 1 ? std::string(parts[1]) : std::string();
  return true;
}

void DataTableExtension::LoadDataTable(DataTableManager& dataTableComponent, const std::string& dataTableName,
                                       const std::string& dataTableAssetName, std::any userData) {
  std::string rowClassName, tableName;
  if (!ResolveTableName(dataTableName, rowClassName, tableName)) return;
  // Returns the existing table when there is one, so asking for the same name again refills that
  // table.
  DataTableBase* table = dataTableComponent.CreateDataTable(rowClassName, tableName);
  if (!table) {
    eng::Log::Warning("Can not get data row type with class name '" + rowClassName + "'.");
    return;
  }
  // ReadData ignores the priority, so the 100 does not affect the order of loads.
  dataTableComponent.ReadData(*table, dataTableAssetName, 100, std::move(userData));
}

// Strips every quote at the ends, not just one pair, and leaves inner ones: ""a"b"" becomes a"b. A
// cell of quotes alone becomes empty.
std::string_view DataTableExtension::TrimCell(std::string_view cell) {
  while (!cell.empty() && cell.front() == DataTrimSeparators) cell.remove_prefix(1);
  while (!cell.empty() && cell.back() == DataTrimSeparators) cell.remove_suffix(1);
  return cell;
}

std::vector<std::string_view> DataTableExtension::Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Ends with at least one piece, which is why callers may read parts[0] unchecked: "" gives one
  // empty piece and "a#" gives "a" and an empty one.
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

int DataTableExtension::ParseInt(std::string_view value) {
  RequireNotEmpty(value, "an integer");
  if (auto v = ParseIntText(value)) return *v;
  throw DataError(Quoted(value) + " is not an integer");
}

float DataTableExtension::ParseFloat(std::string_view value) {
  RequireNotEmpty(value, "a number");
  if (auto v = ParseFloatText(value)) return *v;
  throw DataError(Quoted(value) + " is not a number");
}

std::vector<std::string> DataTableExtension::ParseList_string(std::string_view value) {
  std::vector<std::string> list;
  for (std::string_view piece : Split(value, '#')) list.emplace_back(piece);
  return list;
}

// Each item must be a number, so a trailing separator is an error: "1#2#" fails at item 3, which
// is empty.
std::vector<int> DataTableExtension::ParseList_int(std::string_view value) {
  RequireNotEmpty(value, "an integer list");
  std::vector<int> list;
  auto pieces = Split(value, '#');
  for (size_t i = 0; i < pieces.size(); ++i)
    list.push_back(Piece(value, i + 1, "item", [&] { return ParseInt(pieces[i]); }));
  return list;
}

std::vector<float> DataTableExtension::ParseList_float(std::string_view value) {
  RequireNotEmpty(value, "a number list");
  std::vector<float> list;
  auto pieces = Split(value, '#');
  for (size_t i = 0; i < pieces.size(); ++i)
    list.push_back(Piece(value, i + 1, "item", [&] { return ParseFloat(pieces[i]); }));
  return list;
}

eng::Vec3 DataTableExtension::ParseVector3(std::string_view value) {
  RequireNotEmpty(value, "a vector");
  auto parts = Split(value, ',');
  // Extra components are ignored: "1,2,3,4" reads as 1, 2, 3.
  if (parts.size() < 3) throw DataError(Quoted(value) + " has fewer than three components");
  eng::Vec3 v;
  v.x = Piece(value, 1, "component", [&] { return ParseFloat(parts[0]); });
  v.y = Piece(value, 2, "component", [&] { return ParseFloat(parts[1]); });
  v.z = Piece(value, 3, "component", [&] { return ParseFloat(parts[2]); });
  return v;
}

std::vector<eng::Vec3> DataTableExtension::ParseList_Vector3(std::string_view value) {
  std::vector<eng::Vec3> list;
  // Without this test the single empty piece from Split would reach ParseVector3 and raise an
  // error.
  if (value.empty()) return list;
  auto pieces = Split(value, '#');
  for (size_t i = 0; i < pieces.size(); ++i)
    list.push_back(Piece(value, i + 1, "item", [&] { return ParseVector3(pieces[i]); }));
  return list;
}

DefaultBuildingData DataTableExtension::ParseDefaultBuildingData(std::string_view value) {
  RequireNotEmpty(value, "equipment entries");
  DefaultBuildingData data;
  auto pieces = Split(value, '#');
  for (size_t i = 0; i < pieces.size(); ++i) {
    // "desk+0+2" gives Id "desk", Index 0 and Level 2. Parts after the third are ignored, and the
    // name is taken as it stands, even when empty.
    data.Equipments.push_back(Piece(value, i + 1, "entry", [&] {
      auto parts = Split(pieces[i], '+');
      if (parts.size() < 3) throw DataError(Quoted(pieces[i]) + " is not name+index+level");
      DefaultEquipmentData e;
      e.Id = std::string(parts[0]);
      e.Index = ParseInt(parts[1]);
      e.Level = ParseInt(parts[2]);
      return e;
    }));
  }
  return data;
}

EquipmentPropertyData DataTableExtension::ParseEquipmentPropertyData(std::string_view value) {
  RequireNotEmpty(value, "level properties");
  EquipmentPropertyData data;
  // "1:5+2:8#1:9" has two levels, the first with the pairs 1:5 and 2:8, the second with 1:9.
  auto levels = Split(value, '#');
  for (size_t level = 0; level < levels.size(); ++level) {
    data.Propertys.push_back(Piece(value, level + 1, "level", [&] {
      PropertyData props;
      auto entries = Split(levels[level], '+');
      for (size_t i = 0; i < entries.size(); ++i) {
        // Quotes just this level and not the whole cell, so the message narrows down to the pair
        // that failed.
        props.LevelDatas.push_back(Piece(levels[level], i + 1, "property", [&] {
          auto pair = Split(entries[i], ':');
          if (pair.size() < 2) throw DataError(Quoted(entries[i]) + " is not index:value");
          return PropertyLevelData(ParseInt(pair[0]), ParseInt(pair[1]));
        }));
      }
      return props;
    }));
  }
  return data;
}

StaffBuff DataTableExtension::ParseStaffBuff(std::string_view value) {
  RequireNotEmpty(value, "a buff pool");
  // "3+7#2" gives the ids 3 and 7 and a BuffCount of 2. The count is not compared with the number
  // of ids.
  auto parts = Split(value, '#');
  if (parts.size() < 2) throw DataError(Quoted(value) + " is not ids#count");
  StaffBuff buff;
  auto ids = Split(parts[0], '+');
  for (size_t i = 0; i < ids.size(); ++i)
    buff.BuffsId.push_back(Piece(parts[0], i + 1, "buff id", [&] { return ParseInt(ids[i]); }));
  buff.BuffCount = Piece(value, 2, "part", [&] { return ParseInt(parts[1]); });
  return buff;
}

}  // namespace GF
