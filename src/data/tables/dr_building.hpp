// Row of the "Building" table: a building's key name, texts, cost and its equipment entries.
#pragma once
#include <vector>

#include "data/tables/data_row_base.hpp"
#include "data/tables/default_building_data.hpp"

namespace GF {

class DRBuilding final : public DataRowBase {
 public:
  int Id() const override { return id_; }
  const std::string& Name() const { return name_; }  // scene object, level key, icon
  const std::vector<std::string>& Des() const { return des_; }  // 0 display name, 1 description
  int NeedStaff() const { return needStaff_; }
  int DefaultLevel() const { return defaultLevel_; }
  int StarUnlock() const { return starUnlock_; }
  int Cost() const { return cost_; }
  const std::vector<int>& Property() const { return property_; }
  const DefaultBuildingData& Equipment() const { return equipment_; }
  bool ParseDataRow(const std::string& dataRowString, const std::any& userData) override;

 private:
  int id_ = 0;
  std::string name_;
  std::vector<std::string> des_;
  int needStaff_ = 0;
  int defaultLevel_ = 0;
  int starUnlock_ = 0;
  int cost_ = 0;
  std::vector<int> property_;
  DefaultBuildingData equipment_;
};

}  // namespace GF
