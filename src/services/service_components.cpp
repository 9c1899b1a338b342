/*
 * Registers the three service components in the global registry, each under its class name, which
 * template data must use to create it.
 */
#include "services/service_components.hpp"

#include "engine/core/template.hpp"
#include "services/crash_report_init.hpp"
#include "services/my_local_notification.hpp"
#include "services/thinking_sdk.hpp"

namespace GF {

void RegisterServiceComponents() {
  auto& registry = eng::ComponentRegistry::Global();
  registry.Register<ThinkingSDK>("ThinkingSDK");
  registry.Register<CrashReportInit>("CrashReportInit");
  registry.Register<MyLocalNotification>("MyLocalNotification");
}

}  // namespace GF
