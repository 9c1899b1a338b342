/*
 * Derives the date text and day of month from the virtual NowTicks(), so a device with its own
 * clock changes both.
 */
#include "engine/platform/device.hpp"

#include "engine/platform/date_ticks.hpp"
#include "engine/platform/local_device.hpp"
#include "engine/platform/service_slot.hpp"

namespace eng {
namespace {
using Slot = ServiceSlot<Device, LocalDevice>;
}  // namespace

Device::~Device() = default;

// The eng:: is needed because the member hides the free function of the same name.
std::string Device::ShortDateText() const { return eng::ShortDateText(NowTicks()); }

int Device::DayOfMonth() const { return CivilFromTicks(NowTicks()).day; }

Device& Device::Current() { return Slot::Current(); }

void Device::Install(std::unique_ptr<Device> device) { Slot::Install(std::move(device)); }

}  // namespace eng
