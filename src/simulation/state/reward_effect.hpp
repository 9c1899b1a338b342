// The reward effects ("money", "diamond" of the "other" bundle) that fly over the windows when
// a reward is paid; they go by themselves.
#pragma once
#include <string>

namespace GF {

// Creates the effect under the window root; a missing template or window root is logged.
void CreateRewardEffect(const std::string& asset);

}  // namespace GF
