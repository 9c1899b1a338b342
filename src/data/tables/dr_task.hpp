// Rows of the three task tables ("Map1Task", "Map2Task", "Map3Task"): one task of a map.
// The three classes share their columns; each table has its own class, as the loader's name
// rule needs one row class per table.
#pragma once
#include <array>
#include <utility>

#include "data/tables/data_row_base.hpp"

namespace GF {

class DRTaskRow : public DataRowBase {
 public:
  int Id() const override { return id_; }
  const std::string& Des1() const { return des1_; }
  const std::string& Des2() const { return des2_; }
  int TaskType() const { return taskType_; }
  const std::string& Target() const { return target_; }
  int Level() const { return level_; }
  int Number() const { return number_; }
  int RewardType() const { return rewardType_; }
  int RewardValue() const { return rewardValue_; }
  const std::string& Eid() const { return eid_; }

  int DesCount() const { return static_cast<int>(m_Des.size()); }
  // 1 gives Des1, 2 gives Des2; anything else raises DataError.
  const std::string& GetDes(int id) const;
  // Position 0 or 1; anything else raises DataError.
  const std::string& GetDesAt(int index) const;

  bool ParseDataRow(const std::string& dataRowString, const std::any& userData) override;
  void GeneratePropertyArray() override;

 private:
  int id_ = 0;
  std::string des1_;
  std::string des2_;
  int taskType_ = 0;
  std::string target_;
  int level_ = 0;
  int number_ = 0;
  int rewardType_ = 0;
  int rewardValue_ = 0;
  std::string eid_;
  std::array<std::pair<int, std::string>, 2> m_Des;
};

class DRMap1Task final : public DRTaskRow {};
class DRMap2Task final : public DRTaskRow {};
class DRMap3Task final : public DRTaskRow {};

}  // namespace GF
