#include "engine/platform/crash_reporter.hpp"

#include "engine/platform/local_crash_reporter.hpp"

namespace eng {
namespace {
std::unique_ptr<CrashReporter>& Slot() {
  static std::unique_ptr<CrashReporter> reporter;
  return reporter;
}
}  // namespace

CrashReporter& CrashReporter::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalCrashReporter>();
  return *Slot();
}

void CrashReporter::Install(std::unique_ptr<CrashReporter> reporter) { Slot() = std::move(reporter); }

}  // namespace eng
