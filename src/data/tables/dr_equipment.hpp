// Row of the "Equipment" table: one kind of equipment with its places for students and staff,
// its links to other pieces, and its price and properties per level.
#pragma once
#include <vector>

#include "data/tables/data_row_base.hpp"
#include "data/tables/property_data.hpp"
#include "engine/core/math.hpp"

namespace GF {

class DREquipment final : public DataRowBase {
 public:
  int Id() const override { return id_; }
  const std::string& Name() const { return name_; }  // scene object; + index = the piece's GUID
  int Level() const { return level_; }
  const std::vector<std::string>& Des() const { return des_; }
  const std::vector<eng::Vec3>& StudentPos() const { return studentPos_; }
  const std::vector<eng::Vec3>& StudentRotate() const { return studentRotate_; }
  const std::vector<std::string>& StudentAnim() const { return studentAnim_; }
  eng::Vec3 StaffPos() const { return staffPos_; }
  eng::Vec3 StaffRotate() const { return staffRotate_; }
  const std::vector<std::string>& DefaultAnim() const { return defaultAnim_; }
  const std::string& StaffId() const { return staffId_; }  // "0" when no staff works here
  const std::string& InteractOne() const { return interactOne_; }
  const std::vector<std::string>& InteractAll() const { return interactAll_; }
  const std::string& Dependency() const { return dependency_; }
  const std::vector<int>& PropertyId() const { return propertyId_; }
  const std::vector<int>& Cost() const { return cost_; }  // entry k: level k -> k + 1
  const EquipmentPropertyData& LevelProperty() const { return levelProperty_; }
  bool ParseDataRow(const std::string& dataRowString, const std::any& userData) override;

 private:
  int id_ = 0;
  std::string name_;
  int level_ = 0;
  std::vector<std::string> des_;
  std::vector<eng::Vec3> studentPos_;
  std::vector<eng::Vec3> studentRotate_;
  std::vector<std::string> studentAnim_;
  eng::Vec3 staffPos_;
  eng::Vec3 staffRotate_;
  std::vector<std::string> defaultAnim_;
  std::string staffId_;
  std::string interactOne_;
  std::vector<std::string> interactAll_;
  std::string dependency_;
  std::vector<int> propertyId_;
  std::vector<int> cost_;
  EquipmentPropertyData levelProperty_;
};

}  // namespace GF
