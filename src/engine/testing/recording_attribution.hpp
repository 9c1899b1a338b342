// The analytics stand-in of tests: keeps every tracked event in memory, in order.
#pragma once
#include <vector>

#include "engine/platform/attribution.hpp"

namespace eng {

class RecordingAttribution : public Attribution {
 public:
  void TrackEvent(const AnalyticsEvent& event) override { events_.push_back(event); }
  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<AnalyticsEvent> events_;
};

}  // namespace eng
