// First procedure of the start-up: hands over to the splash at its first frame.
#pragma once
#include "framework/startup/procedure_fsm.hpp"

namespace GF {

class ProcedureLaunch final : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureLaunch"; }

 protected:
  void OnUpdate(ProcedureFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace GF
