/*
 * Gathers distinct error lines in one process-wide list and joins them into a single summary, in
 * the order they were added.
 */
#include "data/util/design_data_report.hpp"

#include <algorithm>

#include "engine/core/process_state.hpp"

namespace GF {
namespace {

// A function-local static is built on first use, so callers running during static initialisation
// find it ready.
std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

const bool kProcessReset = eng::AddProcessReset("DesignDataReport", &DesignDataReport::Reset);

}  // namespace

bool DesignDataReport::Add(const std::string& error) {
  auto& lines = Lines();
  if (std::find(lines.begin(), lines.end(), error) != lines.end()) return false;
  lines.push_back(error);
  return true;
}

const std::vector<std::string>& DesignDataReport::Errors() { return Lines(); }

std::string DesignDataReport::Summary() {
  const auto& lines = Lines();
  if (lines.empty()) return "design data: no errors";
  std::string text = "design data: " + std::to_string(lines.size()) + (lines.size() == 1 ? " error (" : " errors (");
  // The separator goes before each line but the first, giving "first; second".
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "; " : "") + lines[i];
  return text + ")";
}

void DesignDataReport::Reset() { Lines().clear(); }

}  // namespace GF
