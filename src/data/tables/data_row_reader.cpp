/*
 * Cuts one table line into cells and hands them out as typed values by column number. Every typed
 * read passes through Cell, which checks that the column exists and holds valid UTF-8; the ones
 * whose parser can fail also pass through Read, which adds the column, field and cell to the
 * parser's error. The cells are views into the line given to the constructor, so that string must
 * outlive the reader.
 */
#include "data/tables/data_row_reader.hpp"

#include "data/tables/data_error.hpp"
#include "data/util/utf8.hpp"

namespace GF {
namespace {

std::string ColumnName(size_t column, std::string_view field) {
  return "column " + std::to_string(column) + " (" + std::string(field) + ")";
}

}  // namespace

DataRowReader::DataRowReader(std::string_view line) {
  // The split comes before the trim, so a TAB between quotes still separates cells. Empty cells
  // are kept, which holds the later columns in their places: in "1", TAB, TAB, "3" the last cell
  // is column 2.
  cells_ = DataTableExtension::Split(line, DataTableExtension::DataSplitSeparators);
  for (std::string_view& cell : cells_) cell = DataTableExtension::TrimCell(cell);
}

std::string_view DataRowReader::Cell(size_t column, std::string_view field) const {
  if (column >= cells_.size())
    throw DataError(ColumnName(column, field) + " is missing: the line has " + std::to_string(cells_.size()) +
                    " columns");
  // Text that is not UTF-8 cannot be saved as JSON later (task progress, staff records), so the
  // table is refused here, where the file, line and column are still known.
  std::string_view cell = cells_[column];
  // The offset counts from 0 and the message from 1, so a bad first byte is reported as byte 1.
  if (size_t bad = FirstInvalidUtf8(cell); bad != std::string_view::npos)
    throw DataError(ColumnName(column, field) + ", cell '" + EscapeInvalidUtf8(cell) + "': invalid UTF-8 at byte " +
                    std::to_string(bad + 1) + " of the cell");
  return cell;
}

template <class F>
auto DataRowReader::Read(size_t column, std::string_view field, F&& parse) const {
  // Called outside the try block because errors from Cell already name the column and would
  // otherwise name it twice.
  std::string_view cell = Cell(column, field);
  try {
    return parse(cell);
  } catch (const DataError& e) {
    throw DataError(ColumnName(column, field) + ", cell '" + std::string(cell) + "': " + e.what());
  }
}

int DataRowReader::Int(size_t c, std::string_view f) const {
  return Read(c, f, [](std::string_view v) { return DataTableExtension::ParseInt(v); });
}
float DataRowReader::Float(size_t c, std::string_view f) const {
  return Read(c, f, [](std::string_view v) { return DataTableExtension::ParseFloat(v); });
}
// A plain text has no parser that could fail, so Read is not needed; the copy lets the result
// outlive the line.
std::string DataRowReader::Text(size_t c, std::string_view f) const { return std::string(Cell(c, f)); }
std::vector<std::string> DataRowReader::TextList(size_t c, std::string_view f) const {
  // Splitting text raises no DataError, so this also skips Read. An empty cell gives a list of one
  // empty string.
  return DataTableExtension::ParseList_string(Cell(c, f));
}
std::vector<int> DataRowReader::IntList(size_t c, std::string_view f) const {
  return Read(c, f, [](std::string_view v) { return DataTableExtension::ParseList_int(v); });
}
std::vector<float> DataRowReader::FloatList(size_t c, std::string_view f) const {
  return Read(c, f, [](std::string_view v) { return DataTableExtension::ParseList_float(v); });
}
eng::Vec3 DataRowReader::Vector(size_t c, std::string_view f) const {
  return Read(c, f, [](std::string_view v) { return DataTableExtension::ParseVector3(v); });
}
std::vector<eng::Vec3> DataRowReader::VectorList(size_t c, std::string_view f) const {
  return Read(c, f, [](std::string_view v) { return DataTableExtension::ParseList_Vector3(v); });
}
DefaultBuildingData DataRowReader::EquipmentEntries(size_t c, std::string_view f) const {
  return Read(c, f, [](std::string_view v) { return DataTableExtension::ParseDefaultBuildingData(v); });
}
EquipmentPropertyData DataRowReader::LevelProperties(size_t c, std::string_view f) const {
  return Read(c, f, [](std::string_view v) { return DataTableExtension::ParseEquipmentPropertyData(v); });
}
StaffBuff DataRowReader::BuffPool(size_t c, std::string_view f) const {
  return Read(c, f, [](std::string_view v) { return DataTableExtension::ParseStaffBuff(v); });
}

}  // namespace GF
