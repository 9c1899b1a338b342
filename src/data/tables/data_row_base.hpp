// Base of every data-table row class: its id and the parser that fills it from one line.
#pragma once
#include <any>
#include <string>

namespace GF {

class DataRowBase {
 public:
  virtual ~DataRowBase() = default;
  virtual int Id() const = 0;
  // Fills the row from one line of its table; true on success, or raises DataError.
  virtual bool ParseDataRow(const std::string& dataRowString, const std::any& userData) = 0;
  // Runs at the end of parsing; only rows with derived fields do something here.
  virtual void GeneratePropertyArray() {}
};

}  // namespace GF
