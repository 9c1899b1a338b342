/*
 * Forwards the static accessors to one ServiceSlot that pairs the interface with LocalAttribution,
 * so callers need to know only the interface.
 */
#include "engine/platform/attribution.hpp"

#include "engine/platform/local_attribution.hpp"
#include "engine/platform/service_slot.hpp"

namespace eng {
namespace {
using Slot = ServiceSlot<Attribution, LocalAttribution>;
}  // namespace

Attribution& Attribution::Current() { return Slot::Current(); }

Attribution* Attribution::IfPresent() { return Slot::IfPresent(); }

void Attribution::Install(std::unique_ptr<Attribution> service) { Slot::Install(std::move(service)); }

}  // namespace eng
