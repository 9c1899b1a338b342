// Registers the component types of the tutorial.
#pragma once

namespace GF {

void RegisterTutorialComponents();

}  // namespace GF
