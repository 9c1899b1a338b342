// Runs the routines of one world: starts them, resumes them when their waits end and stops them
// with their components. Components reach it through StartCoroutine and friends.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"

namespace eng {

class RoutineService;

namespace detail {
enum class WaitKind : uint8_t { None, GameTime, RealTime, Frame, FixedStep, Until, While, Other };

// One started routine and the chain of routines it awaits.
struct RoutineTask {
  Routine::Handle root;
  Routine::Handle current;  // innermost routine, the one a wait resumes
  RoutineService* service = nullptr;
  World* world = nullptr;
  Component* owner = nullptr;
  uint64_t ownerId = 0;
  std::string name;
  std::weak_ptr<RoutineTask> self;

  WaitKind wait = WaitKind::None;
  bool running = false;        // inside resume(): cannot be destroyed now
  bool stopRequested = false;  // ends at its next wait
  bool finished = false;
  int64_t waitFrame = 0;       // frame in which the wait began
  double until = 0;            // game or real time at which a timed wait ends
  uint64_t fixedTarget = 0;    // fixed-step count at which NextFixedStep ends
  const std::function<bool()>* pred = nullptr;  // lives in the suspended frame
  std::weak_ptr<RoutineTask> other;
  std::exception_ptr error;  // what the routine threw, for the error policy

  bool Alive() const { return !finished && !stopRequested; }
};
}  // namespace detail

class RoutineService : public WorldService {
 public:
  RoutineService() = default;
  ~RoutineService() override;

  RoutineHandle Start(Component& owner, std::string name, Routine routine);
  void Stop(Component& owner, const RoutineHandle& handle);
  void StopNamed(Component& owner, std::string_view name);
  void StopAll(Component& owner);
  size_t RunningCount() const { return running_; }

  void OnPhase(Phase phase) override;
  void OnComponentDisabled(Component& c, bool objectDeactivated) override;
  void OnComponentDestroyed(Component& c) override;

  // Called by the awaitables.
  void BeginWait(detail::RoutineTask& task, detail::WaitKind kind);
  uint64_t NextFixedTarget() const { return fixedStepsDone_ + (inFixedPhase_ || !clockInFixedStep() ? 1 : 2); }

 private:
  bool clockInFixedStep() const;
  void Resume(detail::RoutineTask& task);
  void RequestStop(detail::RoutineTask& task);
  void Finish(detail::RoutineTask& task);
  void RunDue();
  void RunFixed();
  void Compact();

  std::vector<std::shared_ptr<detail::RoutineTask>> tasks_;  // start order
  std::vector<std::shared_ptr<detail::RoutineTask>> fixedWaiters_;
  std::unordered_map<uint64_t, std::vector<detail::RoutineTask*>> byOwner_;
  World* world_ = nullptr;
  size_t running_ = 0;
  size_t finishedSinceCompact_ = 0;
  uint64_t fixedStepsDone_ = 0;
  bool inFixedPhase_ = false;
};

}  // namespace eng
