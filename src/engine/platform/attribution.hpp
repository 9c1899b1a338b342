// The attribution and analytics service: an event is a token with string callback parameters,
// tracked once built. Attribution::Current() is the local log unless another was installed.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct AnalyticsEvent {
  std::string token;
  std::vector<std::pair<std::string, std::string>> parameters;  // in the order they were added

  explicit AnalyticsEvent(std::string eventToken = "") : token(std::move(eventToken)) {}
  void AddCallbackParameter(std::string key, std::string value) {
    parameters.emplace_back(std::move(key), std::move(value));
  }
  bool operator==(const AnalyticsEvent&) const = default;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void TrackEvent(const AnalyticsEvent& event) = 0;
  // Hands what was tracked on to its destination; the world calls it at the end of each frame.
  virtual void Flush() {}

  static Attribution& Current();
  // The current service, or null when none was made or installed yet (never makes one).
  static Attribution* IfPresent();
  static void Install(std::unique_ptr<Attribution> service);
};

}  // namespace eng
