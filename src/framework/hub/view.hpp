// The hub's registry: mediators by name and, per notification name, the observers in the order
// they were added. A send calls a copy of the list taken when it starts, so handlers may register
// and remove freely; names are exact and case-sensitive.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/hub/mediator.hpp"
#include "framework/hub/notification.hpp"
#include "framework/hub/observer.hpp"

namespace GF::MVC {

class View {
 public:
  // Lets only the facade construct one.
  class Key {
    Key() = default;
    friend class Facade;
  };
  explicit View(Key);  // only the facade makes the view
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  void RegisterObserver(const std::string& notificationName, std::shared_ptr<Observer> observer);
  // Removes the first observer of that name owned by notifyContext.
  void RemoveObserver(const std::string& notificationName, const void* notifyContext);
  // Calls every observer of the name in order. A component's handler that throws is caught at the
  // component (engine/core/error_policy.hpp) and the send goes on; from any other observer the
  // exception ends the send there.
  void NotifyObservers(const INotification& notification);

  // A name already registered is left as it is.
  void RegisterMediator(std::shared_ptr<Mediator> mediator);
  Mediator* RetrieveMediator(const std::string& mediatorName) const;
  // Null when the name was not registered.
  std::shared_ptr<Mediator> RemoveMediator(const std::string& mediatorName);
  bool HasMediator(const std::string& mediatorName) const;

  size_t ObserverCount(const std::string& notificationName) const;

 private:
  std::unordered_map<std::string, std::shared_ptr<Mediator>> mediatorMap_;
  std::unordered_map<std::string, std::vector<std::shared_ptr<Observer>>> observerMap_;
};

}  // namespace GF::MVC
