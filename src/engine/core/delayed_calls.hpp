// Delayed calls: functions run once after some seconds of real time (cancellable by handle and
// skipped when their owner is gone), and the named game-time calls of components (Invoke).
// Both fire during the delayed-call phase of a later frame, never inside the call that made them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace eng {

namespace detail {
struct DelayedCall {
  double due = 0;
  int64_t madeInFrame = 0;
  std::function<void()> fn;
  Ref<Object> owner;
  bool hasOwner = false;
  bool killed = false;
};
}  // namespace detail

// A pending delayed call; empty once it has fired or been killed.
class DelayHandle {
 public:
  DelayHandle() = default;
  bool IsActive() const;
  void Kill();

 private:
  friend class DelayedCallService;
  explicit DelayHandle(std::weak_ptr<detail::DelayedCall> call) : call_(std::move(call)) {}
  std::weak_ptr<detail::DelayedCall> call_;
};

class DelayedCallService : public WorldService {
 public:
  // fn runs once seconds of real time have passed (also at time scale 0). With an owner it is
  // skipped when the owner has been destroyed by then (or its destruction is pending).
  DelayHandle AddRealtime(double seconds, std::function<void()> fn, Ref<Object> owner = {});

  // Named calls of a component in game time; repeating when interval > 0. They keep running
  // while the component is disabled or its object inactive and die with the component.
  void Invoke(Component& owner, std::string name, double first, double interval, std::function<void()> fn);
  void CancelInvoke(const Component& owner, std::string_view name);
  void CancelAllInvokes(const Component& owner);
  bool IsInvoking(const Component& owner, std::string_view name) const;

  size_t PendingRealtimeCount() const;
  size_t PendingInvokeCount() const;

  void OnPhase(Phase phase) override;
  void OnComponentDestroyed(Component& c) override;

  World* world = nullptr;  // set on first use

 private:
  struct InvokeEntry {
    uint64_t ownerId = 0;
    Component* owner = nullptr;
    std::string name;
    double due = 0;
    double interval = 0;
    int64_t madeInFrame = 0;
    std::function<void()> fn;
    bool cancelled = false;
  };
  void RunRealtime();
  void RunInvokes();

  std::vector<std::shared_ptr<detail::DelayedCall>> realtime_;
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
};

// A delayed call in real time in the current world (the game's Delay2Do builds on this).
DelayHandle DelayRealtime(double seconds, std::function<void()> fn, Ref<Object> owner = {});

}  // namespace eng
