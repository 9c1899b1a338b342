// The social SDK stand-in: initialisation completes on the main queue's next pump;
// activations are counted (before initialisation they are refused, as the real SDK does).
#pragma once
#include <memory>

#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/social_sdk.hpp"

namespace eng {

class LocalSocialSdk : public SocialSdk {
 public:
  explicit LocalSocialSdk(MainThreadQueue& queue = MainThreadQueue::Main()) : queue_(queue) {}

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitialized) override;
  void ActivateApp() override;
  int ActivationCount() const { return activations_; }

 private:
  MainThreadQueue& queue_;
  bool initialized_ = false;
  bool initializing_ = false;
  int activations_ = 0;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace eng
