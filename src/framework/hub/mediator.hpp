// A named speaker for one object in the hub: lists the names it receives and handles them.
// Mediators are shared: the hub keeps the registered ones, and a send in progress keeps the
// ones it is about to call alive even if they are removed meanwhile.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/hub/notification.hpp"

namespace GF::MVC {

class Facade;

// Anything that sends through the process-wide hub.
class Notifier {
 public:
  virtual ~Notifier() = default;
  Facade& facade() const;
  void SendNotification(const std::string& name, std::any body = {}) const;
  void SendNotification(const std::string& name, Params param) const;
};

class Mediator : public Notifier, public std::enable_shared_from_this<Mediator> {
 public:
  static constexpr const char* NAME = "Mediator";
  explicit Mediator(std::string mediatorName = NAME, void* viewComponent = nullptr)
      : mediatorName_(mediatorName.empty() ? std::string(NAME) : std::move(mediatorName)),
        viewComponent_(viewComponent) {}

  const std::string& MediatorName() const { return mediatorName_; }
  void* ViewComponent() const { return viewComponent_; }

  virtual std::vector<std::string> ListNotificationInterests() { return {}; }
  virtual void HandleNotification(const INotification& notification) {}
  virtual void OnRegister() {}
  virtual void OnRemove() {}

 private:
  std::string mediatorName_;
  void* viewComponent_;
};

}  // namespace GF::MVC
