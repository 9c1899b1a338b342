// One subscription in the hub: the callback to run and the object that owns it. The owner is
// how the subscription is found again on removal (compared by identity).
#pragma once
#include <functional>

#include "framework/hub/notification.hpp"

namespace GF::MVC {

class Observer {
 public:
  using NotifyMethod = std::function<void(const INotification&)>;
  Observer(NotifyMethod notifyMethod, const void* notifyContext)
      : notifyMethod_(std::move(notifyMethod)), notifyContext_(notifyContext) {}

  void NotifyObserver(const INotification& notification) const {
    if (notifyMethod_) notifyMethod_(notification);
  }
  bool CompareNotifyContext(const void* other) const { return notifyContext_ == other; }
  const void* NotifyContext() const { return notifyContext_; }

 private:
  NotifyMethod notifyMethod_;
  const void* notifyContext_;
};

}  // namespace GF::MVC
