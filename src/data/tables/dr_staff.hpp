// Row of the "Staff" table: a staff kind, its character models and its buff pool per star grade.
#pragma once
#include <array>
#include <vector>

#include "data/tables/data_row_base.hpp"
#include "data/tables/staff_buff.hpp"

namespace GF {

class DRStaff final : public DataRowBase {
 public:
  static constexpr int kStarGrades = 6;  // 0 to 5 stars

  int Id() const override { return id_; }
  const std::string& Type() const { return type_; }
  const std::vector<std::string>& Name() const { return name_; }  // character template names
  const StaffBuff& Star0Property() const { return stars_[0]; }
  const StaffBuff& Star1Property() const { return stars_[1]; }
  const StaffBuff& Star2Property() const { return stars_[2]; }
  const StaffBuff& Star3Property() const { return stars_[3]; }
  const StaffBuff& Star4Property() const { return stars_[4]; }
  const StaffBuff& Star5Property() const { return stars_[5]; }
  // The pool of a star grade; grades outside 0 to 5 are clamped into it.
  const StaffBuff& StarProperty(int stars) const;
  bool ParseDataRow(const std::string& dataRowString, const std::any& userData) override;

 private:
  int id_ = 0;
  std::string type_;
  std::vector<std::string> name_;
  std::array<StaffBuff, kStarGrades> stars_;
};

}  // namespace GF
