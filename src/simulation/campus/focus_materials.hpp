// The normal and fade materials of a model part in the level-up highlight, chosen by the part's
// object name (first match of the table).
#pragma once
#include <string_view>

namespace GF {

struct FocusMaterials {
  const char* normal;
  const char* fade;
};

FocusMaterials FocusMaterialsFor(std::string_view objectName);

// Parts the highlight leaves alone: shadows ("shadow", "yingzi").
bool IsShadowName(std::string_view objectName);

}  // namespace GF
