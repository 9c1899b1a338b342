/*
 * Routes named notifications to the mediators that asked for them, synchronously and within one
 * process-wide hub. The facade is built on first use, creates the view and forwards to it; the
 * view holds one map from mediator name to mediator and another from notification name to an
 * ordered list of observers. Registering a mediator turns its interests into observers, a send
 * walks the list for its name, and removal asks for the interests again to undo them.
 */
#include "framework/hub/facade.hpp"

#include <algorithm>
#include <stdexcept>

namespace GF::MVC {
namespace {
// Owned here rather than by the facade so the guards in the constructors see them.
std::unique_ptr<Facade> g_facade;
std::unique_ptr<View> g_view;
// Nothing here sets these flags back to false, so each class can be constructed once per process.
bool g_facadeBuilt = false;
bool g_viewBuilt = false;
}  // namespace

// ---- View ----

View::View(Key) {
  if (g_viewBuilt) throw std::logic_error("View Singleton already constructed!");
  g_viewBuilt = true;
}

View::~View() = default;

// Duplicates are kept: a mediator listing a name twice is called twice per send.
void View::RegisterObserver(const std::string& notificationName, std::shared_ptr<Observer> observer) {
  observerMap_[notificationName].push_back(std::move(observer));
}

void View::RemoveObserver(const std::string& notificationName, const void* notifyContext) {
  auto it = observerMap_.find(notificationName);
  if (it == observerMap_.end()) return;
  auto& list = it->second;
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const auto& o) { return o->CompareNotifyContext(notifyContext); });
  // Drops just the first match, so a name registered twice needs two removals, which
  // RemoveMediator makes by walking the same list.
  if (found != list.end()) list.erase(found);
  if (list.empty()) observerMap_.erase(it);
}

void View::NotifyObservers(const INotification& notification) {
  auto it = observerMap_.find(notification.Name());
  if (it == observerMap_.end()) return;
  // The copy keeps this send's observers (and their mediators) alive whatever the handlers do.
  const std::vector<std::shared_ptr<Observer>> snapshot = it->second;
  // Observers added by a handler wait for the next send, and removed ones still get this one. An
  // exception from a handler skips the rest.
  for (const auto& observer : snapshot) observer->NotifyObserver(notification);
}

void View::RegisterMediator(std::shared_ptr<Mediator> mediator) {
  // A name already taken is ignored silently: the first mediator stays and OnRegister is not
  // called on the newcomer.
  if (!mediator || mediatorMap_.count(mediator->MediatorName())) return;
  mediatorMap_.emplace(mediator->MediatorName(), mediator);
  const std::vector<std::string> interests = mediator->ListNotificationInterests();
  if (!interests.empty()) {
    // The raw address serves as the identity that RemoveObserver matches later.
    Mediator* context = mediator.get();
    // The observer owns its mediator, so a send that already copied the list can still call it.
    auto observer = std::make_shared<Observer>(
        [owned = mediator](const INotification& n) { owned->HandleNotification(n); }, context);
    for (const auto& name : interests) RegisterObserver(name, observer);
  }
  mediator->OnRegister();
}

Mediator* View::RetrieveMediator(const std::string& mediatorName) const {
  auto it = mediatorMap_.find(mediatorName);
  return it == mediatorMap_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Mediator> View::RemoveMediator(const std::string& mediatorName) {
  auto it = mediatorMap_.find(mediatorName);
  if (it == mediatorMap_.end()) return nullptr;
  std::shared_ptr<Mediator> mediator = std::move(it->second);
  mediatorMap_.erase(it);
  // The interests must still include every name given at registration; an observer under an
  // omitted name would stay subscribed and keep the mediator alive.
  for (const auto& name : mediator->ListNotificationInterests()) RemoveObserver(name, mediator.get());
  // By now the name is free, so OnRemove may register a new mediator under it.
  mediator->OnRemove();
  return mediator;
}

bool View::HasMediator(const std::string& mediatorName) const { return mediatorMap_.count(mediatorName) > 0; }

size_t View::ObserverCount(const std::string& notificationName) const {
  auto it = observerMap_.find(notificationName);
  return it == observerMap_.end() ? 0 : it->second.size();
}

// ---- Facade ----

Facade::Facade(Key) {
  if (g_facadeBuilt) throw std::logic_error("Facade Singleton already constructed!");
  g_facadeBuilt = true;
  g_view = std::make_unique<View>(View::Key());
  view_ = g_view.get();
}

Facade::~Facade() = default;

Facade& Facade::getInstance() {
  // The facade is made here without a lock.
  if (!g_facade) g_facade = std::make_unique<Facade>(Key());
  return *g_facade;
}

void Facade::RegisterMediator(std::shared_ptr<Mediator> mediator) { view_->RegisterMediator(std::move(mediator)); }

std::shared_ptr<Mediator> Facade::RemoveMediator(const std::string& mediatorName) {
  return view_->RemoveMediator(mediatorName);
}

Mediator* Facade::RetrieveMediator(const std::string& mediatorName) const {
  return view_->RetrieveMediator(mediatorName);
}

bool Facade::HasMediator(const std::string& mediatorName) const { return view_->HasMediator(mediatorName); }

void Facade::SendNotification(const std::string& name, std::any body, const std::string& type) {
  NotifyObservers(Notification(name, std::move(body), type));
}

void Facade::SendNotification(const std::string& name, Params param, const std::string& type) {
  NotifyObservers(Notification(name, std::move(param), type));
}

void Facade::NotifyObservers(const INotification& notification) { view_->NotifyObservers(notification); }

// ---- Notifier ----

Facade& Notifier::facade() const { return Facade::getInstance(); }

void Notifier::SendNotification(const std::string& name, std::any body) const {
  facade().SendNotification(name, std::move(body));
}

void Notifier::SendNotification(const std::string& name, Params param) const {
  facade().SendNotification(name, std::move(param));
}

}  // namespace GF::MVC
