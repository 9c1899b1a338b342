// The rewarded-video ads mediation service as the game sees it: initialise with the app key
// and the ad units, ask whether a video is available, show one; the results arrive only
// through the events, on the main thread in a later frame. RewardedVideo::Current() is the
// local stand-in unless another service was installed.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct RewardedVideoEvents {
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(bool available)> availabilityChanged;
  std::function<void(const std::optional<std::string>& placement)> rewarded;
  std::function<void(int errorCode)> showFailed;
};

// Error codes of a failed show.
struct RewardedVideoError {
  static constexpr int kNotInitialised = 508;
  static constexpr int kNoAdsToShow = 509;
  static constexpr int kShowInProgress = 520;
  static constexpr int kInternal = 510;
};

class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  // The key is a secret of the build: implementations never log it.
  virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
  // Replaces the handlers; events already queued go to the new ones.
  virtual void SetEvents(RewardedVideoEvents events) = 0;
  virtual bool IsAvailable() const = 0;
  // The placement is reported back with the reward; empty means the service's default.
  virtual void Show(const std::string& placement = "") = 0;

  static RewardedVideo& Current();
  // The current service, or null when none was made or installed yet (never makes one).
  static RewardedVideo* IfPresent();
  static void Install(std::unique_ptr<RewardedVideo> service);
};

}  // namespace eng
