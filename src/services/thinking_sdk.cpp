/*
 * Counts play time and sends the game's events, all through SendAnalyticsEvent. Awake subscribes
 * to pauses; Start publishes the instance, loads the stored play time, arms the countdown and
 * sends the login events. Update then adds an interval and sends the total each time the countdown
 * runs out, while a pause stores the total.
 */
#include "services/thinking_sdk.hpp"

#include "data/store/stored_keys.hpp"
#include "engine/core/json.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/stored_settings.hpp"
#include "services/analytics_event.hpp"
#include "services/app_pause.hpp"

namespace GF {

namespace {
ThinkingSDK* g_instance = nullptr;

// Single-value events share this form: one parameter named "Value".
void SendValue(const std::string& token, std::string value) {
  EventParams params{{"Value", std::move(value)}};
  SendAnalyticsEvent(token, &params);
}
}  // namespace

// Null until Start has run, and again after the current instance is destroyed.
ThinkingSDK* ThinkingSDK::Instance() { return g_instance; }

void ThinkingSDK::ReadFields(const eng::Json& fields) {
  auto it = fields.find("UploadTime");
  // Without the field the default stays; a value of 0 makes the first upload come with the first
  // counted frame.
  if (it == fields.end()) return;
  if (!it->is_number() || it->get<float>() < 0) throw eng::FieldError("UploadTime", "expected a number of seconds, 0 or more");
  UploadTime = it->get<float>();
}

void ThinkingSDK::Awake() {
  pauseSubscription_ = AppPause::Subscribe(eng::Ref<eng::Object>(this), [this](bool paused) { OnApplicationPause(paused); });
}

void ThinkingSDK::Start() {
  g_instance = this;
  m_PlayTime = eng::StoredSettings::GetFloat(StoredKeys::PlayTime, 0.0f);
  // Set after the load: an earlier Update would add to a total that the load then replaces.
  armed_ = true;
  Login();
}

void ThinkingSDK::Update() {
  // The countdown stands still while the app is in the background.
  if (!armed_ || AppPause::IsPaused()) return;
  // Real time: the countdown ignores the game's time scale.
  UploadTime -= eng::Time::unscaledDeltaTime();
  if (UploadTime > 0) return;
  // Restarted from the full interval, so one very long frame gives one upload.
  UploadTime = kUploadInterval;
  m_PlayTime += kUploadInterval;
  SendPlayTime();
}

void ThinkingSDK::SendPlayTime() { SendValue("GameTime", ParamText(m_PlayTime)); }

void ThinkingSDK::OnDestroy() {
  AppPause::Unsubscribe(pauseSubscription_);
  // A later instance that has taken the pointer keeps it.
  if (g_instance == this) g_instance = nullptr;
}

void ThinkingSDK::OnApplicationPause(bool pause) {
  // The total grows by whole intervals, so time in the unfinished one is not stored.
  if (pause) eng::StoredSettings::SetFloat(StoredKeys::PlayTime, m_PlayTime);
}

void ThinkingSDK::SendEvent(EventID id) { SendAnalyticsEvent(EventIdName(id)); }

void ThinkingSDK::SendEvent(EventID id, int progress) { SendValue(EventIdName(id), ParamText(progress)); }

void ThinkingSDK::SendEvent(const std::string& eventName, int progress) { SendValue(eventName, ParamText(progress)); }

void ThinkingSDK::SendFunnelEvent(int eventId) { SendValue("Funnel", ParamText(eventId)); }

void ThinkingSDK::SendAdsShowEvent(const std::string& video_scene) { SendValue("ShowAds", video_scene); }

void ThinkingSDK::SendAdsClickEvent(const std::string& video_scene) { SendValue("ClickAds", video_scene); }

void ThinkingSDK::SendAdsRewardEvent(const std::string& video_scene) { SendValue("AdsReward", video_scene); }

void ThinkingSDK::SendPayEvent(const std::string& product_type, const std::string& product_id, bool isCost,
                               float product_cnt_before, float product_cnt, float product_cnt_after) {
  // Values go as text and in this order: true becomes "True", 99.5 becomes "99.5".
  EventParams params{{"product_type", product_type},
                     {"product_id", product_id},
                     {"isCost", ParamText(isCost)},
                     {"product_cnt_before", ParamText(product_cnt_before)},
                     {"product_cnt", ParamText(product_cnt)},
                     {"product_cnt_after", ParamText(product_cnt_after)}};
  SendAnalyticsEvent("Pay", &params);
}

void ThinkingSDK::SendOpenIdEvent() { SendAnalyticsEvent("OpenId"); }

void ThinkingSDK::Login() {
  SendAnalyticsEvent("Login");
  // Without a stored Guide key, Login goes out alone.
  if (eng::StoredSettings::HasKey(StoredKeys::Guide)) SendOpenIdEvent();
}

}  // namespace GF
