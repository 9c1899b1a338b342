// The process-wide, synchronous notification hub. Components talk through it instead of holding
// each other: Facade::getInstance().SendNotification(MSG::..., body). Main thread only.
#pragma once
#include <any>
#include <memory>
#include <string>

#include "framework/hub/mediator.hpp"
#include "framework/hub/notification.hpp"
#include "framework/hub/view.hpp"

namespace GF::MVC {

class Facade {
 public:
  // Lets only the facade construct one.
  class Key {
    Key() = default;
    friend class Facade;
  };
  explicit Facade(Key);  // through getInstance() only
  static Facade& getInstance();
  ~Facade();
  Facade(const Facade&) = delete;
  Facade& operator=(const Facade&) = delete;

  void RegisterMediator(std::shared_ptr<Mediator> mediator);
  std::shared_ptr<Mediator> RemoveMediator(const std::string& mediatorName);
  Mediator* RetrieveMediator(const std::string& mediatorName) const;
  bool HasMediator(const std::string& mediatorName) const;

  // Body form; returns after the last handler has returned.
  void SendNotification(const std::string& name, std::any body = {}, const std::string& type = {});
  // Parameter form.
  void SendNotification(const std::string& name, Params param, const std::string& type = {});
  void NotifyObservers(const INotification& notification);

  View& view() { return *view_; }

 private:
  View* view_;
};

}  // namespace GF::MVC
