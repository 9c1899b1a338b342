// Registers the component types of the school simulation (campus, staff, game state).
#pragma once

namespace GF {

void RegisterSimulationComponents();

}  // namespace GF
