/*
 * Simulates a device for tests with a clock held in ticks that moves only when told to, and sorts
 * page requests into opened and refused lists without opening anything.
 */
#include "engine/testing/fake_device.hpp"

#include <algorithm>
#include <cmath>

#include "engine/platform/build_settings.hpp"
#include "engine/platform/date_ticks.hpp"

namespace eng {

FakeDevice::FakeDevice() : nowTicks_(TicksFromCivil({2026, 1, 5, 9, 0, 0})) {}

void FakeDevice::SetLocalTime(int year, int month, int day, int hour, int minute, int second) {
  nowTicks_ = TicksFromCivil({year, month, day, hour, minute, second});
}

void FakeDevice::AdvanceSeconds(double seconds) {
  // Rounds to the nearest tick; negative seconds move the clock back.
  nowTicks_ += static_cast<int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

void FakeDevice::OpenUrl(const std::string& url) {
  // Once a list is set the address must match an entry exactly, so an empty list refuses
  // everything.
  bool allowed = IsHttpsUrl(url) &&
                 (!restrictPages_ || std::find(allowedPages_.begin(), allowedPages_.end(), url) != allowedPages_.end());
  (allowed ? openedUrls_ : refusedUrls_).push_back(url);
}

}  // namespace eng
