// The device services the game asks for: local clock, network, vibration, identifier, browser
// and quitting. Device::Current() is the machine's own unless a test installs a fake.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class Device {
 public:
  virtual ~Device();
  virtual int64_t NowTicks() const = 0;        // 100-ns ticks since 0001-01-01, local time
  virtual std::string ShortDateText() const;   // "2026/12/27" from NowTicks()
  virtual int DayOfMonth() const;              // 1..31 from NowTicks()
  virtual bool IsNetworkReachable() const = 0;
  virtual void Vibrate(int64_t ms) = 0;
  // A random id of this installation, kept in the writable folder. Never log it.
  virtual std::string DeviceId() const = 0;
  // Opens an https page of the build's settings in the system browser; anything else is refused.
  virtual void OpenUrl(const std::string& url) = 0;
  virtual void Quit() = 0;

  static Device& Current();
  static void Install(std::unique_ptr<Device> device);
};

}  // namespace eng
