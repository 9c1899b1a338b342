// Column layouts of the ten tables; column 0 is never read.
#include "data/tables/data_rows.hpp"

#include <algorithm>

#include "data/tables/data_error.hpp"
#include "data/tables/data_row_reader.hpp"
#include "data/tables/data_row_registry.hpp"

namespace GF {

// Columns count from 0 and column 2 is not read. A missing column raises DataError, so a line
// needs at least four cells even though only two are used.
bool DRScene::ParseDataRow(const std::string& line, const std::any&) {
  DataRowReader r(line);
  id_ = r.Int(1, "Id");
  assetName_ = r.Text(3, "AssetName");
  return true;
}

// Column 3 is skipped and the line needs at least 11 cells. A read that throws halfway leaves the
// row partly filled; ParseDataTable then drops the row and the whole new set.
bool DRBuilding::ParseDataRow(const std::string& line, const std::any&) {
  DataRowReader r(line);
  id_ = r.Int(1, "Id");
  name_ = r.Text(2, "Name");
  des_ = r.TextList(4, "Des");
  needStaff_ = r.Int(5, "NeedStaff");
  defaultLevel_ = r.Int(6, "DefaultLevel");
  starUnlock_ = r.Int(7, "StarUnlock");
  cost_ = r.Int(8, "Cost");
  // A number list must not be empty: an empty cell here refuses the row, while an empty Des in
  // column 4 gives a list with one empty string.
  property_ = r.IntList(9, "Property");
  equipment_ = r.EquipmentEntries(10, "Equipment");
  return true;
}

// Column 3 is skipped; column 18 is the last one read, so a line needs at least 19 cells.
bool DREquipment::ParseDataRow(const std::string& line, const std::any&) {
  DataRowReader r(line);
  id_ = r.Int(1, "Id");
  name_ = r.Text(2, "Name");
  level_ = r.Int(4, "Level");
  des_ = r.TextList(5, "Des");
  // An empty cell is allowed for the two vector lists and gives no positions or rotations, but
  // StaffPos and StaffRotate below are single vectors and raise an error when empty.
  studentPos_ = r.VectorList(6, "StudentPos");
  studentRotate_ = r.VectorList(7, "StudentRotate");
  studentAnim_ = r.TextList(8, "StudentAnim");
  staffPos_ = r.Vector(9, "StaffPos");
  staffRotate_ = r.Vector(10, "StaffRotate");
  defaultAnim_ = r.TextList(11, "DefaultAnim");
  staffId_ = r.Text(12, "StaffId");
  interactOne_ = r.Text(13, "InteractOne");
  interactAll_ = r.TextList(14, "InteractAll");
  dependency_ = r.Text(15, "Dependency");
  propertyId_ = r.IntList(16, "PropertyId");
  cost_ = r.IntList(17, "Cost");
  levelProperty_ = r.LevelProperties(18, "LevelProperty");
  return true;
}

bool DRStaff::ParseDataRow(const std::string& line, const std::any&) {
  // The names serve the error texts and must match the grades one to one: a grade without a name
  // would leave a null pointer to be turned into a string_view.
  static constexpr const char* kColumns[kStarGrades] = {"Star0Property", "Star1Property", "Star2Property",
                                                         "Star3Property", "Star4Property", "Star5Property"};
  DataRowReader r(line);
  id_ = r.Int(1, "Id");
  type_ = r.Text(2, "Type");
  name_ = r.TextList(3, "Name");
  // Grade 0 comes from column 5 and grade 5 from column 10; column 4 is not read.
  for (int star = 0; star < kStarGrades; ++star) stars_[star] = r.BuffPool(5 + star, kColumns[star]);
  return true;
}

// Out-of-range stars take the nearest grade: -1 reads grade 0 and 9 reads the last one. The
// reference points into the row and ends with it, for example when the table is reloaded.
const StaffBuff& DRStaff::StarProperty(int stars) const { return stars_[std::clamp(stars, 0, kStarGrades - 1)]; }

bool DRMapUnlock::ParseDataRow(const std::string& line, const std::any&) {
  DataRowReader r(line);
  id_ = r.Int(1, "Id");
  name_ = r.Text(2, "Name");
  des_ = r.TextList(4, "Des");
  starUnlock_ = r.Int(5, "StarUnlock");
  mapIcon_ = r.Text(6, "MapIcon");
  buildingIcon_ = r.TextList(7, "BuildingIcon");
  return true;
}

bool DRStaffBuff::ParseDataRow(const std::string& line, const std::any&) {
  static constexpr const char* kColumns[kStarGrades] = {"Star0Value", "Star1Value", "Star2Value",
                                                         "Star3Value", "Star4Value", "Star5Value"};
  DataRowReader r(line);
  id_ = r.Int(1, "Id");
  name_ = r.Text(2, "Name");
  des_ = r.Text(4, "Des");
  // Grade 3, for example, is read from column 8 as "Star3Value". Each grade has its own list, and
  // nothing here requires the lists to be equally long.
  for (int star = 0; star < kStarGrades; ++star) values_[star] = r.FloatList(5 + star, kColumns[star]);
  return true;
}

const std::vector<float>& DRStaffBuff::StarValue(int stars) const {
  return values_[std::clamp(stars, 0, kStarGrades - 1)];
}

bool DRTaskRow::ParseDataRow(const std::string& line, const std::any&) {
  DataRowReader r(line);
  id_ = r.Int(1, "Id");
  des1_ = r.Text(2, "Des1");
  des2_ = r.Text(3, "Des2");
  taskType_ = r.Int(4, "TaskType");
  target_ = r.Text(5, "Target");
  level_ = r.Int(6, "Level");
  number_ = r.Int(7, "Number");
  rewardType_ = r.Int(8, "RewardType");
  rewardValue_ = r.Int(9, "RewardValue");
  eid_ = r.Text(10, "Eid");
  // Has to follow the reads of Des1 and Des2, because it copies both texts.
  GeneratePropertyArray();
  return true;
}

// Pairs each text with its number, so the text at index 0 has id 1 and the one at index 1 has id
// 2.
void DRTaskRow::GeneratePropertyArray() { m_Des = {{{1, des1_}, {2, des2_}}}; }

// Searches by number, so only 1 and 2 are found; 0 or 3 raises DataError.
const std::string& DRTaskRow::GetDes(int id) const {
  for (const auto& [number, text] : m_Des)
    if (number == id) return text;
  throw DataError("GetDes with invalid id '" + std::to_string(id) + "'.");
}

// Counts from 0, unlike GetDes: GetDesAt(0) returns the same text as GetDes(1).
const std::string& DRTaskRow::GetDesAt(int index) const {
  if (index < 0 || index >= DesCount()) throw DataError("GetDesAt with invalid index '" + std::to_string(index) + "'.");
  return m_Des[index].second;
}

bool DRExamResult::ParseDataRow(const std::string& line, const std::any&) {
  DataRowReader r(line);
  id_ = r.Int(1, "Id");
  photo_ = r.Text(2, "Photo");
  name_ = r.Text(3, "Name");
  score_ = r.Int(4, "Score");
  type_ = r.Int(5, "Type");
  return true;
}

void RegisterGameDataRows() {
  // The initializer of a local static runs once, so each further manager that calls this finds the
  // work done.
  static const bool registered = [] {
    // Each name must be "GF.DR" plus the table name, since that is what ResolveTableName builds
    // and the registry looks up.
    DataRowRegistry::Register<DRScene>("GF.DRScene");
    DataRowRegistry::Register<DRBuilding>("GF.DRBuilding");
    DataRowRegistry::Register<DREquipment>("GF.DREquipment");
    DataRowRegistry::Register<DRStaff>("GF.DRStaff");
    DataRowRegistry::Register<DRMapUnlock>("GF.DRMapUnlock");
    DataRowRegistry::Register<DRStaffBuff>("GF.DRStaffBuff");
    DataRowRegistry::Register<DRMap1Task>("GF.DRMap1Task");
    DataRowRegistry::Register<DRMap2Task>("GF.DRMap2Task");
    DataRowRegistry::Register<DRMap3Task>("GF.DRMap3Task");
    DataRowRegistry::Register<DRExamResult>("GF.DRExamResult");
    return true;
  }();
  (void)registered;
}

}  // namespace GF
