// Package mode: initialises the resource system, then goes on to the preload.
#pragma once
#include <cstdint>

#include "framework/startup/procedure_fsm.hpp"

namespace GF {

class ProcedureInitResources final : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureInitResources"; }
  bool m_InitResourcesComplete = false;

 protected:
  void OnEnter(ProcedureFsm& fsm) override;
  void OnUpdate(ProcedureFsm& fsm, float elapseSeconds, float realElapseSeconds) override;

 private:
  uint64_t request_ = 0;  // a completion of an older request does not count
};

}  // namespace GF
