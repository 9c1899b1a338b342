// Row of the "MapUnlock" table: one entry of the map guide and the stars that unlock it.
#pragma once
#include <vector>

#include "data/tables/data_row_base.hpp"

namespace GF {

class DRMapUnlock final : public DataRowBase {
 public:
  int Id() const override { return id_; }
  const std::string& Name() const { return name_; }
  const std::vector<std::string>& Des() const { return des_; }  // 0 title, 1 text
  int StarUnlock() const { return starUnlock_; }
  const std::string& MapIcon() const { return mapIcon_; }
  const std::vector<std::string>& BuildingIcon() const { return buildingIcon_; }
  bool ParseDataRow(const std::string& dataRowString, const std::any& userData) override;

 private:
  int id_ = 0;
  std::string name_;
  std::vector<std::string> des_;
  int starUnlock_ = 0;
  std::string mapIcon_;
  std::vector<std::string> buildingIcon_;
};

}  // namespace GF
