/*
 * Keeps one slot per state in a static table indexed by the state's value. Facilities fill and
 * clear slots, arrivals look them up, and a process reset empties them all.
 */
#include "simulation/students/way_in_registry.hpp"

#include "engine/core/process_state.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("WayInRegistry", &WayInRegistry::Reset);
}  // namespace

std::array<WayInRegistry::Slot, kStateCount>& WayInRegistry::Slots() {
  static std::array<Slot, kStateCount> slots;
  return slots;
}

void WayInRegistry::Register(State wayIn, const eng::Object* owner, Entry entry) {
  Slot& s = Slots()[static_cast<int>(wayIn)];
  s.owner = owner;
  s.entry = std::move(entry);
}

void WayInRegistry::Unregister(State wayIn, const eng::Object* owner) {
  Slot& s = Slots()[static_cast<int>(wayIn)];
  // If another owner has since replaced the entry, the earlier owner's departure must not remove
  // it.
  if (s.owner != owner) return;
  s.owner = nullptr;
  s.entry = nullptr;
}

const WayInRegistry::Entry* WayInRegistry::Find(State wayIn) {
  const Slot& s = Slots()[static_cast<int>(wayIn)];
  // The pointer leads into the table, so it must not be kept across an unregistration or reset.
  return s.entry ? &s.entry : nullptr;
}

bool WayInRegistry::FirstMiss(State wayIn) {
  Slot& s = Slots()[static_cast<int>(wayIn)];
  bool first = !s.missed;
  s.missed = true;
  return first;
}

void WayInRegistry::Reset() {
  for (Slot& s : Slots()) s = Slot{};
}

}  // namespace GF
