// Device for tests: a settable clock, switchable reachability, and a record of vibrations,
// opened pages and quit requests.
#pragma once
#include <string>
#include <vector>

#include "engine/platform/device.hpp"

namespace eng {

class FakeDevice : public Device {
 public:
  // 2026-01-05 09:00 local by default, a Monday in an ordinary month.
  FakeDevice();

  int64_t NowTicks() const override { return nowTicks_; }
  bool IsNetworkReachable() const override { return reachable_; }
  void Vibrate(int64_t ms) override { vibrations_.push_back(ms); }
  std::string DeviceId() const override { return deviceId_; }
  // Records the address when it is one the real device would open, else in RefusedUrls().
  void OpenUrl(const std::string& url) override;
  void Quit() override { ++quitCount_; }

  void SetNowTicks(int64_t ticks) { nowTicks_ = ticks; }
  void SetLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  void AdvanceSeconds(double seconds);
  void SetNetworkReachable(bool reachable) { reachable_ = reachable; }
  void SetDeviceId(std::string id) { deviceId_ = std::move(id); }
  // Without a list every https address counts as one of the build's pages.
  void SetAllowedPages(std::vector<std::string> pages) { allowedPages_ = std::move(pages); restrictPages_ = true; }

  const std::vector<int64_t>& Vibrations() const { return vibrations_; }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
  const std::vector<std::string>& RefusedUrls() const { return refusedUrls_; }
  int QuitCount() const { return quitCount_; }

 private:
  int64_t nowTicks_;
  bool reachable_ = true;
  std::string deviceId_ = "0123456789abcdef0123456789abcdef";
  std::vector<std::string> allowedPages_;
  bool restrictPages_ = false;
  std::vector<int64_t> vibrations_;
  std::vector<std::string> openedUrls_;
  std::vector<std::string> refusedUrls_;
  int quitCount_ = 0;
};

}  // namespace eng
