// Who takes a student arriving at a way in: each facility registers its entry for its way-in
// state when it starts and removes it when it goes. An arrival with no entry is logged once per
// state and the student chooses again.
#pragma once
#include <array>
#include <functional>

#include "engine/core/object.hpp"
#include "simulation/students/state.hpp"

namespace GF {

class Student;

class WayInRegistry {
 public:
  using Entry = std::function<void(Student&)>;

  // Replaces any entry of that state. owner is who may remove it.
  static void Register(State wayIn, const eng::Object* owner, Entry entry);
  // Removes the entry of that state if owner put it there.
  static void Unregister(State wayIn, const eng::Object* owner);
  // The entry, or null when none is registered.
  static const Entry* Find(State wayIn);
  // True the first time an arrival in that state found no entry (since the last reset).
  static bool FirstMiss(State wayIn);

  static void Reset();

 private:
  struct Slot {
    const eng::Object* owner = nullptr;
    Entry entry;
    bool missed = false;
  };
  static std::array<Slot, kStateCount>& Slots();
};

}  // namespace GF
