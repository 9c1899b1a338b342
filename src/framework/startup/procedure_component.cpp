/*
 * Turns template fields into a running state machine. Type names are looked up in a shared
 * registry, whose entries hold one function that adds the procedure and one that starts the
 * machine at it. ReadFields fills the machine and keeps the entrance's start function, which Start
 * then calls. A type must be registered before a template that names it is read.
 */
#include "framework/startup/procedure_component.hpp"

#include <map>

#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"

namespace GF {

std::map<std::string, ProcedureComponent::TypeEntry>& ProcedureComponent::Types() {
  // Built at the first call, so types can be registered during static initialisation whatever the
  // order of the source files.
  static std::map<std::string, TypeEntry> types;
  return types;
}

void ProcedureComponent::RegisterType(const std::string& name, TypeEntry entry) { Types()[name] = std::move(entry); }

const ProcedureComponent::TypeEntry* ProcedureComponent::FindType(const std::string& name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : &it->second;
}

bool ProcedureComponent::IsProcedureType(const std::string& name) { return FindType(name) != nullptr; }

void ProcedureComponent::ReadFields(const eng::Json& fields) {
  auto list = fields.find("availableProcedures");
  if (list == fields.end() || !list->is_array() || list->empty())
    throw eng::FieldError("availableProcedures", "expected a non-empty array of procedure names");
  // Entries are gathered first and added only after every check, so a bad name or entrance throws
  // with the machine untouched. The pointers hold because a map does not move its elements.
  std::vector<const TypeEntry*> entries;
  std::vector<std::string> names;
  for (const auto& item : *list) {
    if (!item.is_string()) throw eng::FieldError("availableProcedures", "expected procedure names");
    const std::string name = item.get<std::string>();
    const TypeEntry* entry = FindType(name);
    if (!entry) throw eng::FieldError("availableProcedures", "unknown procedure '" + name + "'");
    for (const auto& n : names)
      if (n == name) throw eng::FieldError("availableProcedures", "procedure '" + name + "' is listed twice");
    entries.push_back(entry);
    names.push_back(name);
  }
  auto entrance = fields.find("entranceProcedure");
  if (entrance == fields.end() || !entrance->is_string())
    throw eng::FieldError("entranceProcedure", "expected the name of one of the available procedures");
  const std::string entranceName = entrance->get<std::string>();
  const TypeEntry* entranceEntry = nullptr;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == entranceName) entranceEntry = entries[i];
  if (!entranceEntry) throw eng::FieldError("entranceProcedure", "'" + entranceName + "' is not an available procedure");
  for (const TypeEntry* e : entries) e->add(fsm_);
  startEntrance_ = entranceEntry->start;
}

void ProcedureComponent::Start() {
  // Also reports a failure when an entrance was set whose type was never added.
  if (!startEntrance_ || !startEntrance_(fsm_)) eng::Log::Error("Entrance procedure is invalid.");
}

void ProcedureComponent::Update() { fsm_.Update(eng::Time::deltaTime(), eng::Time::unscaledDeltaTime()); }

void ProcedureComponent::OnDestroy() { fsm_.Shutdown(); }

}  // namespace GF
