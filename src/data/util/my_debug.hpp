// The game's own switchable log: lines carry the "SDKLog>>>>" prefix and go only while
// canShowLog is on (the app root copies its setting in at start-up).
#pragma once
#include <string_view>

namespace GF {

struct MyDebug {
  static inline bool canShowLog = true;
  static void Log(std::string_view msg);
  static void LogError(std::string_view msg);
};

}  // namespace GF
