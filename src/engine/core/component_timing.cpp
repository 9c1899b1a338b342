// The component's routine and named-call methods, forwarding to the world's services.
#include "engine/core/component.hpp"
#include "engine/core/delayed_calls.hpp"
#include "engine/core/routine_service.hpp"

namespace eng {

namespace {
// Sets the world on each use, because the service's Invoke reads the clock through it and its
// OnPhase returns early while it is null.
DelayedCallService& Delays(World& w) {
  auto& svc = w.Service<DelayedCallService>();
  svc.world = &w;
  return svc;
}
}  // namespace

RoutineHandle Component::StartCoroutine(Routine routine) {
  return world().Service<RoutineService>().Start(*this, {}, std::move(routine));
}

RoutineHandle Component::StartCoroutine(std::string name, Routine routine) {
  return world().Service<RoutineService>().Start(*this, std::move(name), std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  // A null result means there is nothing to stop, so the call is simply ignored.
  if (auto* svc = world().FindService<RoutineService>()) svc->Stop(*this, handle);
}

void Component::StopCoroutine(std::string_view name) {
  if (auto* svc = world().FindService<RoutineService>()) svc->StopNamed(*this, name);
}

void Component::StopAllCoroutines() {
  if (auto* svc = world().FindService<RoutineService>()) svc->StopAll(*this);
}

void Component::Invoke(std::string name, double seconds, std::function<void()> fn) {
  // An interval of 0 marks a call that runs once.
  Delays(world()).Invoke(*this, std::move(name), seconds, 0, std::move(fn));
}

void Component::InvokeRepeating(std::string name, double first, double interval, std::function<void()> fn) {
  // The service takes 0 as an ordinary single call and logs nothing, so 0 is turned into -1 to
  // reach its error branch. An interval of 0.000001 passes through unchanged and is refused there
  // for being below 0.00001.
  if (interval <= 0) interval = -1;  // refused (logged) by the service: runs once
  Delays(world()).Invoke(*this, std::move(name), first, interval, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
  if (auto* svc = world().FindService<DelayedCallService>()) svc->CancelInvoke(*this, name);
}

void Component::CancelInvoke() {
  if (auto* svc = world().FindService<DelayedCallService>()) svc->CancelAllInvokes(*this);
}

bool Component::IsInvoking(std::string_view name) const {
  auto* svc = world().FindService<DelayedCallService>();
  // Without a service the answer is false, and entries already cancelled do not count either.
  return svc && svc->IsInvoking(*this, name);
}

}  // namespace eng
