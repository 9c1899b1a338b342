// Registers the component types of the HUD and the other windows.
#pragma once

namespace GF {

void RegisterWindowsComponents();

}  // namespace GF
