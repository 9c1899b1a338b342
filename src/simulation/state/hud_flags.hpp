// Flags that actors on the map set and the HUD reads (the HUD shows them as UIMain.HasGodMan and
// UIMain.HasTemporaryCar): the god-of-wealth visitor is throwing money, the rich visitor's car is
// on its way or unloading. They live here because the map must not know the HUD.
#pragma once
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"

namespace GF {

struct HudFlags {
  static inline bool HasGodMan = false;
  static inline bool HasTemporaryCar = false;
  // The rich visitor's car while it is under way (set by whoever drives it), so the HUD can tell
  // whether the camera follows it.
  static inline eng::Ref<eng::GameObject> TemporaryCar;
  static void Reset() {
    HasGodMan = HasTemporaryCar = false;
    TemporaryCar = nullptr;
  }
};

}  // namespace GF
