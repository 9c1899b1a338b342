/*
 * Keeps the started routines of a world and decides when each goes on. Start runs a routine to its
 * first wait; later, OnPhase tests frame-based waits in start order and fixed-step waits from
 * their own list. Resume is the one place that enters a coroutine, and Finish the one that ends a
 * task during normal running. A finished task stays in tasks_ until Compact at the end of the
 * routine pass, which keeps the raw pointers in use during a pass or a stop valid.
 */
#include "engine/core/routine_service.hpp"

#include <algorithm>

#include "engine/core/error_policy.hpp"
#include "engine/core/log.hpp"

namespace eng {

using detail::RoutineTask;
using detail::WaitKind;

namespace {
// Float frame deltas summed in double drift a little below the exact sum.
constexpr double kTimeSlack = 1e-6;
}

RoutineService::~RoutineService() {
  for (auto& t : tasks_) {
    if (!t->finished && t->root) {
      // Set before the frame goes, so a stop request from a destructor inside it returns at once.
      t->finished = true;
      t->root.destroy();
    }
  }
}

bool RoutineService::clockInFixedStep() const { return world_ && world_->clock().inFixedStep; }

RoutineHandle RoutineService::Start(Component& owner, std::string name, Routine routine) {
  if (!routine.Valid()) {
    Log::Error("StartCoroutine: the routine was already started or is empty");
    return {};
  }
  if (owner.IsDestroying() || !owner.gameObject().ActiveInHierarchy()) {
    // As the engine the game was written for: routines cannot start on inactive objects.
    Log::Warning("StartCoroutine: '" + owner.gameObject().Path() + "' is inactive or destroyed; routine '" + name +
                 "' not started");
    return {};
  }
  world_ = &owner.world();
  auto task = std::make_shared<RoutineTask>();
  task->root = routine.Release();
  task->current = task->root;
  task->service = this;
  task->world = world_;
  task->owner = &owner;
  task->ownerId = owner.Id();
  task->name = std::move(name);
  task->self = task;
  // Awaitables find the task through the promise, so this must be set before the first resume.
  task->root.promise().task = task.get();
  tasks_.push_back(task);
  byOwner_[task->ownerId].push_back(task.get());
  ++running_;
  // Comes last because the routine may finish or stop itself here, and Finish needs the index
  // entry and the count in place. The returned handle may therefore already be empty.
  Resume(*task);
  return RoutineHandle(task);
}

void RoutineService::BeginWait(RoutineTask& task, WaitKind kind) {
  task.wait = kind;
  // RunDue skips tasks whose waitFrame is the current frame: a wait begun in frame 10 is first
  // tested in frame 11, even for 0 seconds.
  task.waitFrame = task.world->clock().frameCount;
  if (kind == WaitKind::FixedStep) fixedWaiters_.push_back(task.self.lock());
}

void RoutineService::Resume(RoutineTask& task) {
  task.wait = WaitKind::None;
  task.pred = nullptr;
  task.running = true;
  GuardFrame owner(task.owner);  // the routine may free its own component
  task.current.resume();
  task.running = false;
  // Taken out first so that the policy is called after the task is finished and its frame
  // destroyed.
  std::exception_ptr error = std::exchange(task.error, nullptr);
  // A routine that suspended without BeginWait has nothing to wake it, so it is ended too.
  if (task.root.done() || task.stopRequested || task.wait == WaitKind::None) Finish(task);
  if (error) ErrorPolicy::HandleFault(owner.Get(), "routine", task.name, error);
}

void RoutineService::RequestStop(RoutineTask& task) {
  if (task.finished) return;
  task.stopRequested = true;
  // A running frame cannot be destroyed from within; the flag lets Resume finish it once control
  // returns.
  if (!task.running) Finish(task);
}

void RoutineService::Finish(RoutineTask& task) {
  if (task.finished) return;
  task.finished = true;
  task.stopRequested = true;
  --running_;
  ++finishedSinceCompact_;
  if (auto it = byOwner_.find(task.ownerId); it != byOwner_.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &task), v.end());
    if (v.empty()) byOwner_.erase(it);
  }
  // Destroying the outermost frame destroys the awaited inner ones with it (they are its temporaries).
  Routine::Handle root = std::exchange(task.root, {});
  task.current = {};
  if (root) root.destroy();
}

void RoutineService::Stop(Component& owner, const RoutineHandle& handle) {
  auto t = handle.task_.lock();
  // A handle to another component's routine is ignored.
  if (t && t->ownerId == owner.Id()) RequestStop(*t);
}

void RoutineService::StopNamed(Component& owner, std::string_view name) {
  auto it = byOwner_.find(owner.Id());
  if (it == byOwner_.end()) return;
  std::vector<RoutineTask*> list = it->second;  // stopping edits the index
  for (RoutineTask* t : list)
    if (t->name == name) RequestStop(*t);
}

void RoutineService::StopAll(Component& owner) {
  auto it = byOwner_.find(owner.Id());
  if (it == byOwner_.end()) return;
  // Copied because Finish removes entries from the list, and may erase the map node that holds it.
  std::vector<RoutineTask*> list = it->second;
  for (RoutineTask* t : list) RequestStop(*t);
}

void RoutineService::OnComponentDisabled(Component& c, bool objectDeactivated) {
  // Disabling just the component leaves its routines running.
  if (objectDeactivated) StopAll(c);
}

void RoutineService::OnComponentDestroyed(Component& c) { StopAll(c); }

void RoutineService::OnPhase(Phase phase) {
  if (phase == Phase::Routines)
    RunDue();
  else if (phase == Phase::FixedStep)
    RunFixed();
}

void RoutineService::RunDue() {
  if (tasks_.empty()) return;
  const Clock& clock = world_->clock();
  const int64_t frame = clock.frameCount;
  // Routines started during this pass wait for a later frame, so the snapshot size is enough.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineTask& t = *tasks_[i];
    if (t.finished || t.waitFrame >= frame) continue;
    bool due = false;
    switch (t.wait) {
      // With until at 10.0, a time of 9.9999995 already counts as due instead of costing one more
      // frame.
      case WaitKind::GameTime: due = clock.time + kTimeSlack >= t.until; break;
      case WaitKind::RealTime: due = clock.unscaledTime + kTimeSlack >= t.until; break;
      case WaitKind::Frame: due = true; break;
      case WaitKind::Until: due = (*t.pred)(); break;
      case WaitKind::While: due = !(*t.pred)(); break;
      case WaitKind::Other: {
        auto o = t.other.lock();
        // An expired pointer means the awaited task has been dropped, which counts as ended.
        due = !o || !o->Alive();
        break;
      }
      case WaitKind::FixedStep:
      case WaitKind::None: break;
    }
    // A predicate may have stopped this routine.
    if (due && !t.finished && !t.stopRequested) Resume(t);
  }
  Compact();
}

void RoutineService::RunFixed() {
  // Counted even with no waiters, since NextFixedTarget builds on this number.
  ++fixedStepsDone_;
  if (fixedWaiters_.empty()) return;
  inFixedPhase_ = true;
  std::vector<std::shared_ptr<RoutineTask>> waiting;
  // Swapped out so that a routine waiting for another step joins the fresh list, not the one being
  // walked.
  waiting.swap(fixedWaiters_);
  for (auto& t : waiting) {
    if (t->finished || t->wait != WaitKind::FixedStep) continue;
    if (t->fixedTarget <= fixedStepsDone_)
      Resume(*t);
    else
      fixedWaiters_.push_back(t);
  }
  inFixedPhase_ = false;
}

void RoutineService::Compact() {
  if (finishedSinceCompact_ == 0) return;
  // Erasing keeps start order, which is the order RunDue resumes in.
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->finished; }), tasks_.end());
  finishedSinceCompact_ = 0;
}

}  // namespace eng
