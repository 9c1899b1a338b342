// The design-data files (game data, localisation) that could not be read at start-up, one
// line each, so a run can say in one line whether its package was whole. Each loader logs its
// own error; this only collects them, and the same line is kept once.
#pragma once
#include <string>
#include <vector>

namespace GF {

struct DesignDataReport {
  // False when that line was already recorded.
  static bool Add(const std::string& error);
  static const std::vector<std::string>& Errors();
  // "design data: no errors", or "design data: 2 errors (first; second)".
  static std::string Summary();
  static void Reset();
};

}  // namespace GF
