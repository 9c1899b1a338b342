// Row of the "Scene" table: a scene the start-up can load (rows 2, 4, 5 are the three maps).
#pragma once
#include "data/tables/data_row_base.hpp"

namespace GF {

class DRScene final : public DataRowBase {
 public:
  int Id() const override { return id_; }
  const std::string& AssetName() const { return assetName_; }
  bool ParseDataRow(const std::string& dataRowString, const std::any& userData) override;

 private:
  int id_ = 0;
  std::string assetName_;
};

}  // namespace GF
