#include "engine/core/process_state.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace eng {
namespace {

// Built on first use, so registration from any static initialiser finds it.
std::vector<std::pair<const char*, ProcessResetHook>>& Hooks() {
  static std::vector<std::pair<const char*, ProcessResetHook>> hooks;
  return hooks;
}

}  // namespace

bool AddProcessReset(const char* name, ProcessResetHook hook) {
  for (const auto& [n, h] : Hooks())
    if (std::string_view(n) == name) return true;
  Hooks().emplace_back(name, hook);
  return true;
}

void ResetProcessState() {
  for (const auto& entry : Hooks()) entry.second();
}

}  // namespace eng
