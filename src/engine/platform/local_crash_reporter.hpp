// The crash-report stand-in: on an uncaught exception or a fatal signal it writes a report
// (what failed, the time, a backtrace) to crash-<time>-<pid>.txt in its folder, then lets the
// process die as it would have. In debug mode the report also goes to stderr.
#pragma once
#include <filesystem>

#include "engine/platform/crash_reporter.hpp"

namespace eng {

class LocalCrashReporter : public CrashReporter {
 public:
  // crash-reports/ in the writable folder.
  LocalCrashReporter();
  explicit LocalCrashReporter(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void SetDebugMode(bool on) override { debug_ = on; }
  void Init(const std::string& appId) override;
  // Installs the process-wide handlers (terminate handler and fatal-signal handlers).
  void EnableExceptionHandler() override;

  bool Initialised() const { return initialised_; }
  bool HandlerEnabled() const { return enabled_; }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  bool debug_ = false;
  bool initialised_ = false;
  bool enabled_ = false;
};

}  // namespace eng
