/*
 * Changes state in the first update, not while being entered.
 */
#include "framework/startup/procedure_launch.hpp"

#include "framework/startup/procedure_splash.hpp"

namespace GF {

void ProcedureLaunch::OnUpdate(ProcedureFsm& fsm, float, float) { fsm.ChangeState<ProcedureSplash>(); }

}  // namespace GF
