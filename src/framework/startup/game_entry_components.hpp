// Registers the start-up's component and procedure types (framework components, GameEntry,
// Client, the seven procedures) with the template registry. Safe to call more than once.
#pragma once

namespace GF {

void RegisterStartupComponents();

}  // namespace GF
