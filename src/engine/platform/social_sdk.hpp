// The social SDK the app root starts: initialised with a completion callback, then told that
// the app was activated. SocialSdk::Current() is the local stand-in unless another was installed.
#pragma once
#include <functional>
#include <memory>

namespace eng {

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // onInitialized runs on the main thread in a later frame, once initialisation completed.
  virtual void Init(std::function<void()> onInitialized) = 0;
  virtual void ActivateApp() = 0;

  static SocialSdk& Current();
  static void Install(std::unique_ptr<SocialSdk> sdk);
};

}  // namespace eng
