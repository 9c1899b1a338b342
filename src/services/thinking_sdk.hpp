// The analytics bridge: every event of the game passes through it to the attribution service.
// It also sends the play-time event "GameTime" every 180 s of real time, counting the play time
// across runs in "m_PlayTime".
#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "services/event_id.hpp"

namespace GF {

class ThinkingSDK : public eng::Component {
 public:
  static constexpr float kUploadInterval = 180.0f;

  // Set before the bridge's first frame and cleared when it is destroyed; start-up senders test it.
  static ThinkingSDK* Instance();

  // Seconds of real time until the next play-time event (the countdown itself).
  float UploadTime = kUploadInterval;
  // Play time counted in 180 s steps across runs.
  float m_PlayTime = 0;

  void SendEvent(EventID id);
  void SendEvent(EventID id, int progress);
  void SendEvent(const std::string& eventName, int progress);
  void SendFunnelEvent(int eventId);
  void SendAdsShowEvent(const std::string& video_scene);
  void SendAdsClickEvent(const std::string& video_scene);
  void SendAdsRewardEvent(const std::string& video_scene);
  // Needs no bridge object: the map reports its balances before the bridge's first frame.
  static void SendPayEvent(const std::string& product_type, const std::string& product_id, bool isCost,
                    float product_cnt_before, float product_cnt, float product_cnt_after);
  void SendOpenIdEvent();
  // "Login", then "OpenId" once the main tutorial was finished.
  void Login();

  // Stores the play time on pause.
  void OnApplicationPause(bool pause);

  // Template fields: "UploadTime" (the first countdown).
  void ReadFields(const eng::Json& fields);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SendPlayTime();
  int pauseSubscription_ = 0;
  bool armed_ = false;
};

}  // namespace GF
