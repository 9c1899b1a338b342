// The crash-report service: debug mode, initialisation with the build's application id, and
// the handler that reports uncaught exceptions and fatal signals. CrashReporter::Current() is
// the local stand-in unless another was installed.
#pragma once
#include <memory>
#include <string>

namespace eng {

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void SetDebugMode(bool on) = 0;
  // The id is a secret of the build: implementations never log it.
  virtual void Init(const std::string& appId) = 0;
  // Takes effect only after Init, as with the real service.
  virtual void EnableExceptionHandler() = 0;

  static CrashReporter& Current();
  static void Install(std::unique_ptr<CrashReporter> reporter);
};

}  // namespace eng
