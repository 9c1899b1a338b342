// The desktop's device services: the local wall clock, an up network interface as
// reachability, no vibration motor, the install id and xdg-open for pages.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/device.hpp"

namespace eng {

class LocalDevice : public Device {
 public:
  int64_t NowTicks() const override;
  bool IsNetworkReachable() const override;
  void Vibrate(int64_t ms) override {}
  std::string DeviceId() const override;
  void OpenUrl(const std::string& url) override;
  // Runs the quit handler; without one, commits the stored settings and leaves the process.
  void Quit() override;

  // The app sets this to end its loop cleanly.
  void SetQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

 private:
  std::function<void()> quitHandler_;
  mutable std::optional<std::string> deviceId_;
};

}  // namespace eng
