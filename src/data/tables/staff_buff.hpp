// The buff pool of one star grade of a staff row: which buff ids may be drawn, and how many.
#pragma once
#include <vector>

namespace GF {

struct StaffBuff {
  std::vector<int> BuffsId;  // ids of the "StaffBuff" table
  int BuffCount = 0;         // distinct buffs drawn
};

}  // namespace GF
