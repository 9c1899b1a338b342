// Calls handed to the main thread: service callbacks (from any thread) wait here and run
// during a later frame, in the order they were due and posted. The world pumps the main
// queue once per frame in real time; tests may pump a queue of their own.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
 public:
  // The queue the running world pumps (see PlatformFrameServices).
  static MainThreadQueue& Main();

  // Runs at the next pump. Safe from any thread.
  void Post(std::function<void()> fn) { PostAfter(0, std::move(fn)); }
  // Runs at the first pump at least realSeconds from now; never inside the pump that is running.
  void PostAfter(double realSeconds, std::function<void()> fn);
  // Advances this queue's clock and runs what is due, earliest first, ties in posting order.
  // Calls posted while pumping wait for the next pump.
  void Pump(double realDelta);
  double Now() const;
  size_t PendingCount() const;
  void Clear();

 private:
  struct Item {
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  mutable std::mutex mutex_;
  std::vector<Item> items_;
  double now_ = 0;
  uint64_t nextOrder_ = 0;
};

}  // namespace eng
