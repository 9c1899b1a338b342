// The device's identifier for the analytics records, the settings window and the debug panel.
// It identifies the player: pass it on, never write it to a log.
#pragma once
#include <string>

namespace GF {

struct KeyManager {
  static std::string LoadKey();
  static std::string GetIDFV();
};

}  // namespace GF
