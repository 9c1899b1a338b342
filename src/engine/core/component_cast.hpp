// The cast behind GetComponent<T>: the same answer as dynamic_cast<T*>, but the answer for each
// exact component type is learnt once (per thread) and then found by its type_info address, so a
// lookup on a hot path (layout walks the tree many times a pass) costs no walk over type names.
#pragma once
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.hpp"

namespace eng {

template <class T>
T* ComponentCast(Component* c) {
  // A static_cast down is only possible from a non-virtual base; anything else (an interface a
  // component also implements) keeps the dynamic_cast for the components that are one.
  constexpr bool kDown = requires(Component* p) { static_cast<T*>(p); };
  const std::type_info* exact = &typeid(*c);
  if constexpr (kDown)
    if (exact == &typeid(T)) return static_cast<T*>(c);
  // Open addressing on the type_info address, the answer in the low bit (type_info objects are
  // aligned). When every slot is taken the home slot is replaced: a miss costs one dynamic_cast.
  constexpr unsigned kSlots = 32;
  static thread_local std::uintptr_t slots[kSlots];
  const auto key = reinterpret_cast<std::uintptr_t>(exact);
  const unsigned home = static_cast<unsigned>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 59);
  static_assert(alignof(std::type_info) > 1);
  std::uintptr_t* place = &slots[home];  // where a new answer goes
  for (unsigned probe = 0; probe < kSlots; ++probe) {
    std::uintptr_t& slot = slots[(home + probe) % kSlots];
    if ((slot & ~std::uintptr_t{1}) == key) {
      if (!(slot & 1)) return nullptr;
      if constexpr (kDown)
        return static_cast<T*>(c);
      else
        return dynamic_cast<T*>(c);
    }
    if (slot == 0) {
      place = &slot;
      break;
    }
  }
  T* t = dynamic_cast<T*>(c);
  *place = key | (t ? 1 : 0);
  return t;
}

}  // namespace eng
