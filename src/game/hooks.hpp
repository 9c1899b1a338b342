// The one place where the upper layers install their hooks into the lower ones (a lower layer
// offers a hook instead of calling upward). Safe to call more than once.
#pragma once

namespace GF {

void InstallGameHooks();

}  // namespace GF
