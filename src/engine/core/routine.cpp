/*
 * Connects suspended coroutines to the service that resumes them. An awaitable finds the task
 * through the coroutine's promise, records what it waits for and calls BeginWait; control then
 * falls back to the service. Nested routines share one task, and control passes directly from
 * parent to child and back at the child's end.
 */
#include "engine/core/routine.hpp"

#include <exception>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/routine_service.hpp"

namespace eng {

using detail::RoutineTask;
using detail::WaitKind;

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // A stopped or failed chain goes no further; the service frees it once control is back.
  if (p.continuation && p.task && p.task->Alive()) return p.continuation;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
  // The service hands it to the error policy once control is back (never from inside the frame).
  if (task) {
    if (!task->error) task->error = std::current_exception();
    task->stopRequested = true;
    return;
  }
  std::string what = "unknown exception";
  // Rethrowing is the way to reach the message; types not derived from std::exception keep the
  // default text.
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("routine failed: " + what);
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = h_.promise();
  // The child's waits must land on the same task as the parent's, so a stop or an error in the
  // child ends the whole chain.
  child.task = parent.promise().task;
  child.continuation = parent;
  if (child.task) child.task->current = h_;
  return h_;  // runs the child at once, up to its first wait
}

bool RoutineHandle::IsRunning() const {
  auto t = task_.lock();
  // A routine asked to stop counts as ended even while its code is still running.
  return t && t->Alive();
}

void RoutineHandle::await_suspend(Routine::Handle h) noexcept {
  RoutineTask* task = h.promise().task;
  if (!task) return;
  task->current = h;
  task->other = task_;
  task->service->BeginWait(*task, WaitKind::Other);
}

namespace {
RoutineTask* TaskOf(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  // After an awaited child has ended, current still names the child's frame; without this update
  // the next resume would enter the wrong one.
  if (task) task->current = h;
  return task;
}
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) noexcept {
  if (RoutineTask* t = TaskOf(h)) {
    t->until = t->world->clock().time + seconds;
    t->service->BeginWait(*t, WaitKind::GameTime);
  }
}

void WaitRealSeconds::await_suspend(Routine::Handle h) noexcept {
  if (RoutineTask* t = TaskOf(h)) {
    t->until = t->world->clock().unscaledTime + seconds;
    t->service->BeginWait(*t, WaitKind::RealTime);
  }
}

void NextFrame::await_suspend(Routine::Handle h) noexcept {
  if (RoutineTask* t = TaskOf(h)) t->service->BeginWait(*t, WaitKind::Frame);
}

void NextFixedStep::await_suspend(Routine::Handle h) noexcept {
  if (RoutineTask* t = TaskOf(h)) {
    // With 5 steps done, a wait begun between steps targets 6; begun inside a step before its
    // routine phase, it targets 7, so the step under way does not count.
    t->fixedTarget = t->service->NextFixedTarget();
    t->service->BeginWait(*t, WaitKind::FixedStep);
  }
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  if (RoutineTask* t = TaskOf(h)) {
    // The awaitable stays in the suspended frame, so this pointer holds until the routine is
    // resumed or destroyed.
    t->pred = &pred;
    t->service->BeginWait(*t, WaitKind::Until);
  }
}

void WaitWhile::await_suspend(Routine::Handle h) noexcept {
  if (RoutineTask* t = TaskOf(h)) {
    t->pred = &pred;
    t->service->BeginWait(*t, WaitKind::While);
  }
}

}  // namespace eng
