#include "services/service_components.hpp"

#include "engine/core/template.hpp"
#include "services/crash_report_init.hpp"
#include "services/my_local_notification.hpp"
#include "services/thinking_sdk.hpp"

namespace GF {

void RegisterServiceComponents() {
  auto& registry = eng::ComponentRegistry::Global();
  if (!registry.Has("ThinkingSDK")) registry.Register<ThinkingSDK>("ThinkingSDK");
  if (!registry.Has("CrashReportInit")) registry.Register<CrashReportInit>("CrashReportInit");
  if (!registry.Has("MyLocalNotification")) registry.Register<MyLocalNotification>("MyLocalNotification");
}

}  // namespace GF
