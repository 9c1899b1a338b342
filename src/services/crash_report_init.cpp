/*
 * Starts the crash reporter with the build's application id, between two log lines that show
 * whether start-up got through.
 */
#include "services/crash_report_init.hpp"

#include "data/util/my_debug.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/crash_reporter.hpp"

namespace GF {

void CrashReportInit::Start() {
  MyDebug::Log("CrashReport Init Start");
  auto& reporter = eng::CrashReporter::Current();
  reporter.SetDebugMode(false);
  reporter.Init(eng::BuildSettings::Current().crashReportAppId);
  // Turned on after Init, once the reporter has its application id.
  reporter.EnableExceptionHandler();
  MyDebug::Log("CrashReport Init Done");
}

}  // namespace GF
