// Registers the component types of the mini-games.
#pragma once

namespace GF {

void RegisterMinigamesComponents();

}  // namespace GF
