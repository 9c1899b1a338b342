#include "services/union.hpp"

#include "data/util/gf_util.hpp"
#include "data/util/my_debug.hpp"
#include "engine/platform/audio.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/rewarded_video.hpp"
#include "engine/platform/service_slot.hpp"
#include "services/thinking_sdk.hpp"

namespace GF {

namespace {
// Never destroyed: a bridge still alive at exit must not run its destructor while the statics
// it reaches (the service slots, the audio state) may be gone. ResetAllServiceSlots drops it too.
std::unique_ptr<Union>& Slot() {
  static std::unique_ptr<Union>* bridge = [] {
    eng::RegisterServiceReset(&Union::Reset);
    return new std::unique_ptr<Union>();
  }();
  return *bridge;
}
Union::Host& CurrentHost() {
  static Union::Host host;
  return host;
}
}  // namespace

AdsType Union::m_adsType = AdsType::getmoney;

Union& Union::Instance() {
  if (!Slot()) Slot() = std::make_unique<Union>(Key{});
  return *Slot();
}

void Union::Reset() {
  Slot().reset();
  m_adsType = AdsType::getmoney;
}

void Union::SetHost(Host host) { CurrentHost() = std::move(host); }

Union::~Union() {
  // Queued service events must not reach a bridge that is gone. A service already dropped
  // holds no handlers of ours; none is made just to be told so.
  if (initialised_) {
    if (eng::RewardedVideo* service = eng::RewardedVideo::IfPresent()) service->SetEvents({});
  }
  if (playing_) eng::Audio::ResumeAll();
}

const char* Union::StatusName(ADStatus status) {
  switch (status) {
    case ADStatus::NotReady: return "NotReady";
    case ADStatus::Loading: return "Loading";
    case ADStatus::Ready: return "Ready";
    case ADStatus::Playing: return "Playing";
  }
  return "?";
}

void Union::Init() {
  if (CurrentHost().ready) CurrentHost().ready();
  if (initialised_) return;
  initialised_ = true;
  MyDebug::Log("Union Init");
  auto& service = eng::RewardedVideo::Current();
  service.Init(eng::BuildSettings::Current().adsAppKey, {"rewardedvideo"});
  eng::RewardedVideoEvents events;
  events.opened = [this] { OnOpened(); };
  events.closed = [this] { OnClosed(); };
  events.availabilityChanged = [this](bool available) { OnAvailabilityChanged(available); };
  events.rewarded = [this](const std::optional<std::string>& placement) {
    OnRewarded(placement ? &*placement : nullptr);
  };
  events.showFailed = [this](int code) { OnShowFailed(code); };
  service.SetEvents(std::move(events));
}

void Union::Toast(const std::string& key) {
  if (CurrentHost().showToast) CurrentHost().showToast(key);
}

void Union::Call(RewardAdResult result) {
  if (m_RewardedVideoHandler) m_RewardedVideoHandler(result);
}

void Union::ShowRewardVideoAd(AdsType adsType, RewardedVideoHandler callback) {
  // Answers given at once go to this caller alone: the slot keeps the callback of a video under
  // way, so its reward can never reach another window.
  auto answer = [&](RewardAdResult result, const char* toast) {
    if (callback) callback(result);
    Toast(toast);
  };
  if (!GFUtil::Instance().IsNetworkReachability()) return answer(RewardAdResult::NoNetwork, "93026");
  if (underWay_) return answer(RewardAdResult::Fail, "93027");
  switch (m_RewardedVideoStatus) {
    case ADStatus::Ready:
      m_RewardedVideoHandler = std::move(callback);
      m_adsType = adsType;
      underWay_ = true;
      eng::RewardedVideo::Current().Show();
      return;
    case ADStatus::NotReady:
      return answer(RewardAdResult::Loading, "93025");
    case ADStatus::Loading:
    case ADStatus::Playing:
      return answer(RewardAdResult::Fail, "93027");
  }
}

void Union::StatusFromService() {
  m_RewardedVideoStatus = eng::RewardedVideo::Current().IsAvailable() ? ADStatus::Ready : ADStatus::NotReady;
}

void Union::EndPlayback() {
  if (!playing_) return;
  playing_ = false;
  if (CurrentHost().playAds) CurrentHost().playAds(false);
  eng::Audio::ResumeAll();
}

void Union::OnOpened() {
  MyDebug::Log("播放广告");
  m_RewardedVideoStatus = ADStatus::Playing;
  Call(RewardAdResult::Show);
  if (ThinkingSDK* sdk = ThinkingSDK::Instance()) sdk->SendAdsClickEvent(AdsTypeName(m_adsType));
  playing_ = true;
  if (CurrentHost().playAds) CurrentHost().playAds(true);
  eng::Audio::PauseAll();
}

void Union::OnClosed() {
  MyDebug::Log("关闭广告");
  StatusFromService();
  underWay_ = false;
  Call(RewardAdResult::Close);
  playing_ = true;  // a close always ends the playback, opened or not
  EndPlayback();
}

void Union::OnAvailabilityChanged(bool available) {
  m_RewardedVideoStatus = available ? ADStatus::Ready : ADStatus::NotReady;
  MyDebug::Log(std::string("广告状态:") + StatusName(m_RewardedVideoStatus));
}

void Union::OnRewarded(const std::string* placement) {
  if (!placement) return;
  MyDebug::Log("发放广告奖励");
  Call(RewardAdResult::Reward);
  if (ThinkingSDK* sdk = ThinkingSDK::Instance()) sdk->SendAdsRewardEvent(AdsTypeName(m_adsType));
}

void Union::OnShowFailed(int errorCode) {
  MyDebug::Log("广告播放失败:" + std::to_string(errorCode));
  StatusFromService();
  underWay_ = false;
  Call(RewardAdResult::Fail);
  if (ThinkingSDK* sdk = ThinkingSDK::Instance()) sdk->SendEvent(EventID::ads_fail, errorCode);
  Toast("93027");
  // A video that opened and then failed must not leave the game muted.
  EndPlayback();
}

}  // namespace GF
