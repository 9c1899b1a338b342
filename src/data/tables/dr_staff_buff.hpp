// Row of the "StaffBuff" table: a buff's text and its percentage range per star grade.
#pragma once
#include <array>
#include <vector>

#include "data/tables/data_row_base.hpp"

namespace GF {

class DRStaffBuff final : public DataRowBase {
 public:
  static constexpr int kStarGrades = 6;

  int Id() const override { return id_; }
  const std::string& Name() const { return name_; }
  const std::string& Des() const { return des_; }
  // Entry 0 the lowest, entry 1 the highest percentage.
  const std::vector<float>& Star0Value() const { return values_[0]; }
  const std::vector<float>& Star1Value() const { return values_[1]; }
  const std::vector<float>& Star2Value() const { return values_[2]; }
  const std::vector<float>& Star3Value() const { return values_[3]; }
  const std::vector<float>& Star4Value() const { return values_[4]; }
  const std::vector<float>& Star5Value() const { return values_[5]; }
  // The range of a star grade; grades outside 0 to 5 are clamped into it.
  const std::vector<float>& StarValue(int stars) const;
  bool ParseDataRow(const std::string& dataRowString, const std::any& userData) override;

 private:
  int id_ = 0;
  std::string name_;
  std::string des_;
  std::array<std::vector<float>, kStarGrades> values_;
};

}  // namespace GF
