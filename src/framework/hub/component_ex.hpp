// Base of every component that sends or receives notifications. When its object is created
// (Awake) it registers a mediator under a new process-wide number and subscribes the names of
// ListNotificationInterests; when the object is destroyed (OnDestroy) it unregisters.
// Derived classes that override Awake or OnDestroy call the base first.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/mediator.hpp"
#include "framework/hub/msg.hpp"
#include "framework/hub/notification.hpp"

namespace GF {

class ComponentEx : public eng::Component {
 public:
  // The mediator of one component; forwards interests and notifications to it while it lives.
  class KMediator final : public MVC::Mediator {
   public:
    // Makes the mediator and registers it with the hub at once.
    static std::shared_ptr<KMediator> Create(std::string name, ComponentEx& component);
    KMediator(std::string name, ComponentEx& component);
    std::vector<std::string> ListNotificationInterests() override;
    void HandleNotification(const MVC::INotification& notification) override;

   private:
    eng::Ref<ComponentEx> component_;
  };

  // Number of mediators ever made in the process; each new one is named by the new count.
  static int g_MediatorCount;
  // The number given when the object was created.
  int m_ID = 0;

  MVC::Facade& facade() const { return MVC::Facade::getInstance(); }
  void SendNotification(const std::string& name, std::any body = {}) const {
    facade().SendNotification(name, std::move(body));
  }
  void SendNotification(const std::string& name, MVC::Params param) const {
    facade().SendNotification(name, std::move(param));
  }

  virtual void Init() {}
  // Read once, at registration: list every name the component may ever need.
  virtual std::vector<std::string> ListNotificationInterests() { return {}; }
  virtual void HandleNotification(const MVC::INotification& notification) {}
  // Pool hooks: re-register on reuse; on release stop every routine and unregister.
  virtual void OnPoolableAllocated(bool isReuse);
  virtual void OnPoolableReleased();

  // Registers again under a new number (moves to the end of every list it is in).
  void CreateMediator();
  // Unregisters; nothing happens when not registered.
  void DestoryMediator();
  // The current mediator's name, empty when unregistered.
  std::string mediatorName() const;
  bool IsRegistered() const { return mediator_ != nullptr; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<KMediator> mediator_;
};

}  // namespace GF
