// Row of the "ExamResult" table: a rival driving school of the ranking, with its tier.
#pragma once
#include "data/tables/data_row_base.hpp"

namespace GF {

class DRExamResult final : public DataRowBase {
 public:
  int Id() const override { return id_; }
  const std::string& Photo() const { return photo_; }
  const std::string& Name() const { return name_; }
  int Score() const { return score_; }
  int Type() const { return type_; }  // ranking tier 1 (best) to 6
  bool ParseDataRow(const std::string& dataRowString, const std::any& userData) override;

 private:
  int id_ = 0;
  std::string photo_;
  std::string name_;
  int score_ = 0;
  int type_ = 0;
};

}  // namespace GF
