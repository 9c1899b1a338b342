// The rewarded-video stand-in: a video becomes available a moment after initialisation, a show
// "plays" for a while and then rewards and closes, events arrive on the main queue in the
// order a real service sends them (opened, rewarded, closed). Tests script each show's result.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/rewarded_video.hpp"

namespace eng {

class LocalRewardedVideo : public RewardedVideo {
 public:
  struct Options {
    double availableAfterSeconds = 2.0;  // real seconds from Init to the first video
    double playSeconds = 5.0;            // how long a video "plays" before it rewards and closes
    bool fill = true;                    // false: no video ever becomes available
  };
  enum class Outcome {
    Rewarded,                 // opened, rewarded, closed
    ClosedWithoutReward,      // opened, closed (the viewer left early)
    RewardedAfterClose,       // opened, closed, rewarded
    RewardedWithoutPlacement, // opened, rewarded with no placement, closed
    ShowFailed,               // show failed with the scripted error code
  };
  struct Script {
    Outcome outcome = Outcome::Rewarded;
    int errorCode = RewardedVideoError::kInternal;
  };

  LocalRewardedVideo() : LocalRewardedVideo(Options{}) {}
  explicit LocalRewardedVideo(Options options, MainThreadQueue& queue = MainThreadQueue::Main());

  void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
  void SetEvents(RewardedVideoEvents events) override { events_ = std::move(events); }
  bool IsAvailable() const override { return available_; }
  void Show(const std::string& placement = "") override;

  // The results of the next shows, in order; unscripted shows reward.
  void ScriptNextShow(Script script) { scripts_.push_back(script); }
  // Fill switched on or off: the availability event follows in a later frame.
  void SetFill(bool fill);
  bool Initialised() const { return initialised_; }
  bool Playing() const { return playing_; }
  int ShowCount() const { return showCount_; }

 private:
  void Deliver(double after, std::function<void()> event);
  void SetAvailable(bool available);

  Options options_;
  MainThreadQueue& queue_;
  RewardedVideoEvents events_;
  std::deque<Script> scripts_;
  bool initialised_ = false;
  bool available_ = false;
  bool playing_ = false;
  int showCount_ = 0;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace eng
