/*
 * Plays out a rewarded video as a series of timed events without showing anything. Init, SetFill
 * and Show change state at once but send their events through Deliver, so no event handler runs
 * inside the call that caused it. The order of events due at the same moment rests on the queue
 * keeping posting order.
 */
#include "engine/platform/local_rewarded_video.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace eng {

namespace {
constexpr const char* kDefaultPlacement = "DefaultRewardedVideo";
}  // namespace

LocalRewardedVideo::LocalRewardedVideo(Options options, MainThreadQueue& queue) : options_(options), queue_(queue) {}

// The queued call holds only a weak reference to alive_, which expires when this object is
// destroyed.
void LocalRewardedVideo::Deliver(double after, std::function<void()> event) {
  // A service replaced while its events wait in the queue must not be reached by them.
  queue_.PostAfter(after, [alive = std::weak_ptr<char>(alive_), event = std::move(event)] {
    if (alive.lock()) event();
  });
}

// Reports changes only, so the delayed event from Init and one from SetFill do not announce the
// same state twice.
void LocalRewardedVideo::SetAvailable(bool available) {
  if (available == available_) return;
  available_ = available;
  if (events_.availabilityChanged) events_.availabilityChanged(available);
}

void LocalRewardedVideo::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
  if (initialised_) {
    Log::Warning("Rewarded video: already initialised; the second call is ignored");
    return;
  }
  if (appKey.empty()) {
    Log::Error("Rewarded video: no application key in the build settings; no video will be available");
    return;
  }
  if (std::find(adUnits.begin(), adUnits.end(), "rewardedvideo") == adUnits.end()) {
    Log::Error("Rewarded video: initialised without the \"rewardedvideo\" ad unit; no video will be available");
    return;
  }
  initialised_ = true;
  Log::Info("Rewarded video: local stand-in initialised");
  // The fill option is read again when the event runs, so a SetFill(false) during the wait keeps
  // the video unavailable.
  if (options_.fill) Deliver(options_.availableAfterSeconds, [this] { SetAvailable(options_.fill); });
}

void LocalRewardedVideo::SetFill(bool fill) {
  options_.fill = fill;
  if (initialised_) Deliver(0, [this] { SetAvailable(options_.fill); });
}

void LocalRewardedVideo::Show(const std::string& placement) {
  auto fail = [this](int code) {
    Deliver(0, [this, code] {
      if (events_.showFailed) events_.showFailed(code);
    });
  };
  if (!initialised_) return fail(RewardedVideoError::kNotInitialised);
  if (playing_) return fail(RewardedVideoError::kShowInProgress);
  if (!available_) return fail(RewardedVideoError::kNoAdsToShow);

  // A script is used up only by a show that passes the checks above; a refused show leaves it for
  // the next one and is not counted.
  Script script;
  if (!scripts_.empty()) {
    script = scripts_.front();
    scripts_.pop_front();
  }
  ++showCount_;
  if (script.outcome == Outcome::ShowFailed) return fail(script.errorCode);

  // Set before the opened event arrives, so a second Show in the same frame is refused.
  playing_ = true;
  std::optional<std::string> rewardedPlacement = placement.empty() ? std::string(kDefaultPlacement) : placement;
  if (script.outcome == Outcome::RewardedWithoutPlacement) rewardedPlacement.reset();
  auto opened = [this] {
    if (events_.opened) events_.opened();
  };
  auto rewarded = [this, rewardedPlacement] {
    if (events_.rewarded) events_.rewarded(rewardedPlacement);
  };
  auto closed = [this] {
    // Cleared before the handler is called, so the handler may start the next show.
    playing_ = false;
    if (events_.closed) events_.closed();
  };
  Deliver(0, opened);
  const double end = std::max(0.0, options_.playSeconds);
  switch (script.outcome) {
    case Outcome::Rewarded:
    case Outcome::RewardedWithoutPlacement:
      Deliver(end, rewarded);
      Deliver(end, closed);
      break;
    case Outcome::ClosedWithoutReward:
      Deliver(end, closed);
      break;
    case Outcome::RewardedAfterClose:
      // Both calls are due together and run in one pump. A show started from the closed handler
      // opens in a later pump, after this reward.
      Deliver(end, closed);
      Deliver(end, rewarded);
      break;
    // Already handled by the early return above.
    case Outcome::ShowFailed:
      break;
  }
}

}  // namespace eng
