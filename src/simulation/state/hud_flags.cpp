/*
 * Registers HudFlags::Reset under the name "HudFlags" with the process reset.
 */
#include "simulation/state/hud_flags.hpp"

#include "engine/core/process_state.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("HudFlags", &HudFlags::Reset);
}

}  // namespace GF
