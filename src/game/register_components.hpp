// The one place that makes every component type of every library known to the template
// registry, in the order of the layers. Safe to call more than once.
#pragma once

namespace GF {

void RegisterAllComponentTypes();

}  // namespace GF
