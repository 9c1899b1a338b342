/*
 * Tracks start-up in two steps: Init marks it as under way and posts a call, and that call marks
 * it complete. A repeated Init is refused in both states, and its callback is dropped.
 */
#include "engine/platform/local_social_sdk.hpp"

#include "engine/core/log.hpp"

namespace eng {

void LocalSocialSdk::Init(std::function<void()> onInitialized) {
  if (initialized_ || initializing_) {
    Log::Warning("Social SDK: already initialised");
    return;
  }
  initializing_ = true;
  queue_.Post([this, alive = std::weak_ptr<char>(alive_), done = std::move(onInitialized)] {
    if (!alive.lock()) return;
    // The state is updated first, so the callback may already call ActivateApp.
    initializing_ = false;
    initialized_ = true;
    if (done) done();
  });
}

void LocalSocialSdk::ActivateApp() {
  if (!initialized_) {
    Log::Warning("Social SDK: app activation before initialisation is ignored");
    return;
  }
  ++activations_;
}

}  // namespace eng
