/*
 * Binds the crash reporter's static accessors to one ServiceSlot, with LocalCrashReporter as the
 * type paired with the interface.
 */
#include "engine/platform/crash_reporter.hpp"

#include "engine/platform/local_crash_reporter.hpp"
#include "engine/platform/service_slot.hpp"

namespace eng {
namespace {
using Slot = ServiceSlot<CrashReporter, LocalCrashReporter>;
}  // namespace

CrashReporter& CrashReporter::Current() { return Slot::Current(); }

void CrashReporter::Install(std::unique_ptr<CrashReporter> reporter) { Slot::Install(std::move(reporter)); }

}  // namespace eng
