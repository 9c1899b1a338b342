// A HUD button of a timed campus event: it tries every EventIntervalTime real seconds to slide
// out (after the speed-up guide, within the day's limit, by its chance), opens the reward offer
// when pressed and slides back in afterwards. Its parent is hidden while it is in, so every wait
// is a real-time delayed call rather than a routine.
#pragma once
#include <string>

#include "data/records/normal_event_data.hpp"
#include "engine/core/component.hpp"
#include "engine/core/delayed_calls.hpp"
#include "engine/core/json.hpp"
#include "engine/core/tween.hpp"

namespace GF {

class NormalEventItem : public eng::Component {
 public:
  static constexpr float kSlide = 202.5f;
  static constexpr float kSlideSeconds = 0.25f;
  static constexpr double kComeBack = 0.05;

  NormalEventData data;  // only EventId from the layout; the loaded row once started
  bool isShow = false;

  // One try to slide out.
  void Show();
  void ShowEvent();
  void Click();

  // No further try until the HUD is made again (the day's limit was met).
  bool Stopped() const { return stopped_; }
  bool TryPending() const { return next_.IsActive(); }

  // Field "EventId".
  void ReadFields(const eng::Json& j);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void ScheduleShow();
  void SetParentActive(bool active);
  std::string ShowKey() const;

  bool started_ = false;
  bool stopped_ = false;
  eng::DelayHandle next_;
  eng::TweenHandle slide_;
};

}  // namespace GF
