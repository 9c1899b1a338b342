// Load requests carry the asking procedure as user data; every procedure ignores the results of
// requests that are not its own.
#pragma once
#include <any>

#include "framework/startup/procedure_fsm.hpp"

namespace GF {

inline std::any ProcedureUserData(const ProcedureBase* procedure) { return procedure; }

inline bool IsProcedureUserData(const std::any& userData, const ProcedureBase* procedure) {
  const auto* p = std::any_cast<const ProcedureBase*>(&userData);
  return p && *p == procedure;
}

}  // namespace GF
