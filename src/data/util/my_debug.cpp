/*
 * Prefixes each message and passes it to the engine log, dropping it while the switch is off.
 */
#include "data/util/my_debug.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace GF {

void MyDebug::Log(std::string_view msg) {
  if (canShowLog) eng::Log::Info("SDKLog>>>>" + std::string(msg));
}

void MyDebug::LogError(std::string_view msg) {
  if (canShowLog) eng::Log::Error("SDKLog>>>>" + std::string(msg));
}

}  // namespace GF
