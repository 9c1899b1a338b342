// Registers the component types of the practice grounds (grounds, stations, platforms, coaches).
#pragma once

namespace GF {

void RegisterGroundsComponents();

}  // namespace GF
