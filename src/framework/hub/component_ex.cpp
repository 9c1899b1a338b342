#include "framework/hub/component_ex.hpp"

#include "engine/core/error_policy.hpp"

namespace GF {

int ComponentEx::g_MediatorCount = 0;

std::shared_ptr<ComponentEx::KMediator> ComponentEx::KMediator::Create(std::string name, ComponentEx& component) {
  auto mediator = std::make_shared<KMediator>(std::move(name), component);
  MVC::Facade::getInstance().RegisterMediator(mediator);
  return mediator;
}

ComponentEx::KMediator::KMediator(std::string name, ComponentEx& component)
    : Mediator(std::move(name), &component), component_(&component) {}

std::vector<std::string> ComponentEx::KMediator::ListNotificationInterests() {
  ComponentEx* c = component_.Get();
  return c ? c->ListNotificationInterests() : std::vector<std::string>{};
}

void ComponentEx::KMediator::HandleNotification(const MVC::INotification& notification) {
  // A component destroyed this frame is still valid and still hears the send that was under way;
  // one already freed (destroyed immediately) is skipped. A throw stops at this component (the
  // error policy disables it) and the send goes on.
  if (ComponentEx* c = component_.Get())
    eng::GuardComponentCall(*c, "HandleNotification", notification.Name(),
                            [&] { c->HandleNotification(notification); });
}

void ComponentEx::CreateMediator() {
  DestoryMediator();
  ++g_MediatorCount;
  mediator_ = KMediator::Create(std::to_string(g_MediatorCount), *this);
}

void ComponentEx::DestoryMediator() {
  if (!mediator_) return;
  std::shared_ptr<KMediator> old = std::move(mediator_);
  mediator_.reset();
  facade().RemoveMediator(old->MediatorName());
}

std::string ComponentEx::mediatorName() const { return mediator_ ? mediator_->MediatorName() : std::string(); }

void ComponentEx::Awake() {
  CreateMediator();
  m_ID = g_MediatorCount;
}

void ComponentEx::OnDestroy() { DestoryMediator(); }

void ComponentEx::OnPoolableAllocated(bool isReuse) {
  if (isReuse) CreateMediator();
}

void ComponentEx::OnPoolableReleased() {
  StopAllCoroutines();
  DestoryMediator();
}

}  // namespace GF
