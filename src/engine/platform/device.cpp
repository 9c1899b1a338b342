#include "engine/platform/device.hpp"

#include "engine/platform/date_ticks.hpp"
#include "engine/platform/local_device.hpp"

namespace eng {
namespace {
std::unique_ptr<Device>& Slot() {
  static std::unique_ptr<Device> device;
  return device;
}
}  // namespace

Device::~Device() = default;

std::string Device::ShortDateText() const { return eng::ShortDateText(NowTicks()); }

int Device::DayOfMonth() const { return CivilFromTicks(NowTicks()).day; }

Device& Device::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalDevice>();
  return *Slot();
}

void Device::Install(std::unique_ptr<Device> device) { Slot() = std::move(device); }

}  // namespace eng
