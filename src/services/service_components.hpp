// Registers the services' component types with the template registry, so the launcher can be
// built from data. Safe to call more than once.
#pragma once

namespace GF {

void RegisterServiceComponents();

}  // namespace GF
