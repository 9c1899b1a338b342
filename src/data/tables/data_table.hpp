// One loaded data table: its rows in file order and by id. Rows never change after loading;
// a reload replaces them all at once, so a failed parse leaves the previous rows in place.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tables/data_row_base.hpp"

namespace GF {

class DataTableBase {
 public:
  DataTableBase(std::string rowClassName, std::string name)
      : rowClassName_(std::move(rowClassName)), name_(std::move(name)) {}
  virtual ~DataTableBase() = default;
  DataTableBase(const DataTableBase&) = delete;
  DataTableBase& operator=(const DataTableBase&) = delete;

  const std::string& RowClassName() const { return rowClassName_; }
  const std::string& Name() const { return name_; }
  // "GF.DRBuilding", or "GF.DRBuilding.Old" for a named second table of that row class.
  std::string FullName() const { return name_.empty() ? rowClassName_ : rowClassName_ + "." + name_; }

  int Count() const { return static_cast<int>(rows_.size()); }
  bool HasDataRow(int id) const { return byId_.count(id) > 0; }
  const DataRowBase* GetRow(int id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : rows_[it->second].get();
  }

  virtual std::unique_ptr<DataRowBase> NewRow() const = 0;
  // Takes every row of a successful parse (ids already checked unique).
  void ReplaceRows(std::vector<std::unique_ptr<DataRowBase>> rows);

 protected:
  virtual void OnRowsReplaced() {}
  std::vector<std::unique_ptr<DataRowBase>> rows_;

 private:
  std::string rowClassName_;
  std::string name_;
  std::unordered_map<int, size_t> byId_;
};

template <class T>
class DataTable final : public DataTableBase {
 public:
  using DataTableBase::DataTableBase;

  const T* GetDataRow(int id) const { return static_cast<const T*>(GetRow(id)); }
  // Every row in file order.
  const std::vector<const T*>& GetAllDataRows() const { return typed_; }

  std::unique_ptr<DataRowBase> NewRow() const override { return std::make_unique<T>(); }

 private:
  void OnRowsReplaced() override {
    typed_.clear();
    for (const auto& row : rows_) typed_.push_back(static_cast<const T*>(row.get()));
  }
  std::vector<const T*> typed_;
};

inline void DataTableBase::ReplaceRows(std::vector<std::unique_ptr<DataRowBase>> rows) {
  rows_ = std::move(rows);
  byId_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) byId_.emplace(rows_[i]->Id(), i);
  OnRowsReplaced();
}

}  // namespace GF
