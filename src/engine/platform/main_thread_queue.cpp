/*
 * Holds calls until the queue's own clock, which only Pump moves, reaches their due time. Pump
 * takes the due calls out under the lock and runs them after releasing it, so a call may itself
 * post to the queue or clear it without deadlock.
 */
#include "engine/platform/main_thread_queue.hpp"
#include "engine/core/process_state.hpp"

#include <algorithm>

namespace eng {

namespace {
const bool kProcessReset = eng::AddProcessReset("MainThreadQueue", [] { MainThreadQueue::Main().Clear(); });
}  // namespace

MainThreadQueue& MainThreadQueue::Main() {
  static MainThreadQueue queue;
  return queue;
}

void MainThreadQueue::PostAfter(double realSeconds, std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  items_.push_back({now_ + std::max(0.0, realSeconds), nextOrder_++, std::move(fn)});
}

void MainThreadQueue::Pump(double realDelta) {
  std::vector<Item> due;
  {
    std::lock_guard lock(mutex_);
    now_ += std::max(0.0, realDelta);
    // Frame deltas are summed in floating point; a call due "now" must not slip a frame.
    constexpr double kSlack = 1e-6;
    // If the clock has summed to 0.9999999, a call due at 1.0 still runs, as the limit is
    // 1.0000009.
    auto notDue =
        std::stable_partition(items_.begin(), items_.end(), [&](const Item& i) { return i.due > now_ + kSlack; });
    due.assign(std::make_move_iterator(notDue), std::make_move_iterator(items_.end()));
    items_.erase(notDue, items_.end());
  }
  std::sort(due.begin(), due.end(),
            [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (Item& item : due) item.fn();
}

double MainThreadQueue::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

size_t MainThreadQueue::PendingCount() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

// Keeps the clock and the order counter. Calls that a running Pump has already taken out still
// run.
void MainThreadQueue::Clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
}

}  // namespace eng
