// The analytics stand-in: appends one JSON line per tracked event to a log file of the
// writable folder, {"time": local ticks, "event": token, "parameters": [[key, value], ...]}.
#pragma once
#include <filesystem>
#include <vector>

#include "engine/platform/attribution.hpp"

namespace eng {

class LocalAttribution : public Attribution {
 public:
  // analytics.jsonl in the writable folder.
  LocalAttribution();
  explicit LocalAttribution(std::filesystem::path logFile) : file_(std::move(logFile)) {}
  void TrackEvent(const AnalyticsEvent& event) override;
  const std::filesystem::path& File() const { return file_; }

  // The events of a log file, in order; a malformed line is skipped with a log line naming it.
  static std::vector<AnalyticsEvent> ReadLog(const std::filesystem::path& logFile);

 private:
  std::filesystem::path file_;
};

}  // namespace eng
