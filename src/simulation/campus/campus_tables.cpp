/*
 * Prefers the framework's table component on every call and falls back to the process-wide manager
 * without one.
 */
#include "simulation/campus/campus_tables.hpp"

#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_data_table.hpp"

namespace GF {

const DataTableManager& CampusTables() {
  if (DataTableComponent* c = GameEntry::DataTable()) return c->Manager();
  return DataTableManager::Instance();
}

}  // namespace GF
