#include "engine/platform/service_slot.hpp"

#include <mutex>
#include <vector>

#include "engine/core/process_state.hpp"

namespace eng {
namespace {
struct Registry {
  std::mutex mutex;
  std::vector<void (*)()> resets;
};
// Never destroyed, like the slots it lists.
Registry& Slots() {
  static Registry* registry = new Registry();
  return *registry;
}
// Tests begin from empty slots (the process reset of tests/support).
const bool kProcessReset = AddProcessReset("ServiceSlots", &ResetAllServiceSlots);
}  // namespace

void RegisterServiceReset(void (*reset)()) {
  Registry& r = Slots();
  std::lock_guard lock(r.mutex);
  r.resets.push_back(reset);
}

void ResetAllServiceSlots() {
  std::vector<void (*)()> resets;
  {
    Registry& r = Slots();
    std::lock_guard lock(r.mutex);
    resets = r.resets;
  }
  // Newest first: a service made later may hold on to one made before it.
  for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace eng
