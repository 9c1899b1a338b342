/*
 * Keeps the rows in the order they were added and passes over them in two steps: template paths
 * replace the defaults, then each path is resolved and handed to the row's closure, which fills
 * the member. ReadFields must run before Bind for its paths to count.
 */
#include "framework/windows/control_table.hpp"

#include "engine/core/field_readers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object_path.hpp"

namespace GF {

ControlTable& ControlTable::AddRow(std::string field, std::string path, bool required,
                                   std::function<bool(eng::GameObject*)> bind) {
  // bind refers to the caller's member by reference, so the table must not outlive the object that
  // owns it.
  rows_.push_back(Row{std::move(field), std::move(path), required, std::move(bind)});
  return *this;
}

void ControlTable::ReadFields(const eng::Json& fields) {
  for (Row& row : rows_) {
    auto it = fields.find(row.field);
    if (it == fields.end()) continue;
    if (!it->is_string()) throw eng::FieldError(row.field, "expected the path of an object below the window");
    row.path = it->get<std::string>();
  }
}

bool ControlTable::Bind(eng::GameObject& root, std::string_view window) const {
  std::string missing;
  for (const Row& row : rows_) {
    // The closure runs for a null object too, which resets a member filled by an earlier bind.
    const bool found = row.bind(eng::FindRelative(root, row.path));
    if (!found && row.required) missing += (missing.empty() ? "'" : ", '") + row.path + "'";
  }
  if (missing.empty()) return true;
  eng::Log::Error(std::string(window) + ": '" + root.Name() + "' lacks its controls " + missing);
  return false;
}

const std::string& ControlTable::PathOf(std::string_view field) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  for (const Row& row : rows_)
    if (row.field == field) return row.path;
  return kNone;
}

}  // namespace GF
