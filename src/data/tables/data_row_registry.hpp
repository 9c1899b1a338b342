// Which row class a table name leads to: "GF.DRBuilding" -> DRBuilding. Row classes register
// themselves here once (RegisterGameDataRows); the loader looks them up by name.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "data/tables/data_table.hpp"

namespace GF {

class DataRowRegistry {
 public:
  struct Entry {
    std::type_index rowType;
    std::function<std::unique_ptr<DataTableBase>(std::string rowClassName, std::string tableName)> makeTable;
  };

  template <class T>
  static void Register(std::string rowClassName) {
    Add(std::move(rowClassName),
        Entry{typeid(T), [](std::string rowClass, std::string name) -> std::unique_ptr<DataTableBase> {
                return std::make_unique<DataTable<T>>(std::move(rowClass), std::move(name));
              }});
  }
  // Null when no class of that name exists.
  static const Entry* Find(std::string_view rowClassName);

 private:
  static void Add(std::string rowClassName, Entry entry);
};

// Registers the ten row classes of the game's tables; safe to call more than once.
void RegisterGameDataRows();

}  // namespace GF
