#include "engine/platform/local_device.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/platform/attribution.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/date_ticks.hpp"
#include "engine/platform/install_id.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/stored_settings.hpp"

extern char** environ;

namespace eng {

int64_t LocalDevice::NowTicks() const { return LocalNowTicks(); }

bool LocalDevice::IsNetworkReachable() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    bool loopback = a->ifa_flags & IFF_LOOPBACK;
    int family = a->ifa_addr->sa_family;
    reachable = up && !loopback && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return reachable;
}

std::string LocalDevice::DeviceId() const {
  if (!deviceId_) deviceId_ = LoadOrCreateInstallId(Paths::WritableDir() / "install_id");
  return *deviceId_;
}

void LocalDevice::OpenUrl(const std::string& url) {
  if (!BuildSettings::Current().IsAllowedPage(url)) {
    Log::Warning("Refused to open a page that is not an https address of the build settings: " + url);
    return;
  }
  // Spawned directly, never through a shell, so the address cannot become a command.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    Log::Warning("Cannot start the system browser (xdg-open)");
    return;
  }
  // Without a desktop, xdg-open runs the browser itself and returns only when it is closed:
  // reaped on a thread of its own, so the game neither freezes nor keeps a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

void LocalDevice::Quit() {
  if (quitHandler_) {
    quitHandler_();
    return;
  }
  StoredSettings::Commit();
  if (Attribution* analytics = Attribution::IfPresent()) analytics->Flush();
  std::exit(0);
}

}  // namespace eng
