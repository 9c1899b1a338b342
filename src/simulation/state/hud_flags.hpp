// Flags that actors on the map set and the HUD reads (the HUD shows them as UIMain.HasGodMan and
// UIMain.HasTemporaryCar): the god-of-wealth visitor is throwing money, the rich visitor's car is
// on its way or unloading. They live here because the map must not know the HUD.
#pragma once

namespace GF {

struct HudFlags {
  static inline bool HasGodMan = false;
  static inline bool HasTemporaryCar = false;
  static void Reset() { HasGodMan = HasTemporaryCar = false; }
};

}  // namespace GF
