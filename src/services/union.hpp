// The rewarded-video bridge: initialises the ads mediation service once at start-up, tracks
// whether a video is ready, shows one when a window asks and reports what happens to the asking
// window through its callback. While a video plays, game audio is paused and the HUD is told.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/ads_type.hpp"
#include "services/reward_ad_result.hpp"

namespace GF {

class Union {
 public:
  enum class ADStatus { NotReady = 0, Loading = 1, Ready = 2, Playing = 3 };
  using RewardedVideoHandler = std::function<void(RewardAdResult)>;

  // What the bridge asks of the layers above it (the app root, toasts, the hub); the framework
  // fills these at start-up. Each may be empty.
  struct Host {
    std::function<void()> ready;                           // Client.Ready(0)
    std::function<void(const std::string& key)> showToast;  // UIToast.ShowToast(key, 0, true)
    std::function<void(bool playing)> playAds;             // notification "MSG_PlayAds"
  };

  // The one bridge of the process, created on first use.
  static Union& Instance();
  // Drops the bridge and its service handlers (tests, shutdown); the next Instance() is new.
  static void Reset();
  static void SetHost(Host host);

  // Placement of the video under way (or of the latest request that reached the service).
  static AdsType m_adsType;

  // Once, 0.5 s after the app root was created: readies the app root, then starts the service.
  void Init();

  // Asks for a video. An answer that comes at once (no network, no video yet, a video under way)
  // goes to this callback only; otherwise the callback receives Show, Reward and Close (or Fail)
  // as the service reports them.
  void ShowRewardVideoAd(AdsType adsType, RewardedVideoHandler callback);

  ADStatus Status() const { return m_RewardedVideoStatus; }
  bool VideoUnderWay() const { return underWay_; }
  static const char* StatusName(ADStatus status);

  ~Union();

 private:
  // Only Instance() makes the bridge.
  struct Key {
    explicit Key() = default;
  };

 public:
  explicit Union(Key) {}

 private:
  void OnOpened();
  void OnClosed();
  void OnAvailabilityChanged(bool available);
  void OnRewarded(const std::string* placement);
  void OnShowFailed(int errorCode);
  void Call(RewardAdResult result);
  void Toast(const std::string& key);
  void StatusFromService();
  void EndPlayback();

  ADStatus m_RewardedVideoStatus = ADStatus::NotReady;
  RewardedVideoHandler m_RewardedVideoHandler;
  bool initialised_ = false;
  bool underWay_ = false;  // a show was asked of the service and has not closed or failed
  bool playing_ = false;   // opened: audio paused and the HUD told
};

}  // namespace GF
