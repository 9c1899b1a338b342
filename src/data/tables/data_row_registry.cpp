/*
 * Keeps one process-wide map from row class name to its entry, created on first use so that it
 * exists whenever a registration arrives.
 */
#include "data/tables/data_row_registry.hpp"

#include <map>

namespace GF {
namespace {

std::map<std::string, DataRowRegistry::Entry, std::less<>>& Entries() {
  static std::map<std::string, DataRowRegistry::Entry, std::less<>> entries;
  return entries;
}

}  // namespace

const DataRowRegistry::Entry* DataRowRegistry::Find(std::string_view rowClassName) {
  auto& entries = Entries();
  auto it = entries.find(rowClassName);
  return it == entries.end() ? nullptr : &it->second;
}

void DataRowRegistry::Add(std::string rowClassName, Entry entry) {
  // Registering a name again replaces its earlier entry.
  Entries().insert_or_assign(std::move(rowClassName), std::move(entry));
}

}  // namespace GF
