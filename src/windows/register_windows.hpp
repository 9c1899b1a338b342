// Registers the window component types of this library.
#pragma once

namespace GF {

void RegisterWindowsComponents();

}  // namespace GF
