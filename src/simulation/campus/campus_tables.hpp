// The design tables the campus reads: the framework's table set while the game runs, else the
// process's own (tests and tools fill that one).
#pragma once
#include "data/tables/data_table.hpp"
#include "data/tables/data_table_manager.hpp"

namespace GF {

const DataTableManager& CampusTables();

template <class T>
const DataTable<T>* CampusTable() {
  return CampusTables().GetDataTable<T>();
}

// The first row of ids 1, 2, ... up to the row count whose Name equals name, or null.
template <class T, class Name>
const T* FindRowByName(const Name& name) {
  const DataTable<T>* table = CampusTable<T>();
  if (!table) return nullptr;
  for (int id = 1; id <= table->Count(); ++id)
    if (const T* row = table->GetDataRow(id); row && row->Name() == name) return row;
  return nullptr;
}

}  // namespace GF
