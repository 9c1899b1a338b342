// The analytics stand-in: one JSON line per tracked event in a log file of the writable folder,
// {"time": local ticks, "event": token, "parameters": [[key, value], ...]}. The file stays open;
// lines wait in memory until Flush(), which the world calls at the end of every frame in which
// an event was tracked (and on pause, quit and teardown), so a crash loses at most that frame's.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/attribution.hpp"

namespace eng {

class LocalAttribution : public Attribution {
 public:
  // analytics.jsonl in the writable folder.
  LocalAttribution();
  explicit LocalAttribution(std::filesystem::path logFile) : file_(std::move(logFile)) {}
  ~LocalAttribution() override;
  LocalAttribution(const LocalAttribution&) = delete;
  LocalAttribution& operator=(const LocalAttribution&) = delete;

  void TrackEvent(const AnalyticsEvent& event) override;
  void Flush() override;
  const std::filesystem::path& File() const { return file_; }

  // The events of a log file, in order; a malformed line is skipped with a log line naming it.
  static std::vector<AnalyticsEvent> ReadLog(const std::filesystem::path& logFile);

 private:
  std::filesystem::path file_;
  int fd_ = -1;              // the log, opened for appending on the first flush
  std::string pending_;      // whole lines not yet written
  bool failed_ = false;      // the file could not be written; said once
};

}  // namespace eng
