// Opens the loading window and waits for the app root to be ready; then goes on to resource
// initialisation (package mode) or straight to the preload (editor resource mode).
#pragma once
#include "framework/startup/procedure_fsm.hpp"

namespace GF {

class ProcedureSplash final : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureSplash"; }

 protected:
  void OnEnter(ProcedureFsm& fsm) override;
  void OnUpdate(ProcedureFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace GF
