// Routines: C++20 coroutines that run on a component and wait on the world's clocks.
//
//   Routine Blink(Ref<GameObject> target, int times) {   // parameters by value
//     for (int i = 0; i < times; ++i) {
//       co_await WaitSeconds(0.5);                        // game time
//       if (!target) co_return;
//       target->SetActive(!target->ActiveSelf());
//     }
//   }
//   component.StartCoroutine("Blink", Blink(Ref<GameObject>(go), 3));
//
// Starting a routine runs it at once up to its first wait. Waits end during the routine phase
// of a later frame (a wait of 0 still yields one frame); NextFixedStep ends after a fixed step.
// `co_await Other(...)` runs another routine inside this one and goes on the moment it ends;
// `co_await handle` waits for a routine started separately. A routine stops when it is stopped
// by handle or name, when its component is destroyed or its object is deactivated (disabling
// only the component does not stop it). A routine stopped while it runs ends at its next wait.
//
// Write routines as member functions or free functions taking their parameters by value: a
// coroutine keeps references and a lambda's captures only as long as their owner lives, and a
// capturing lambda made a coroutine dies with the temporary lambda object.
#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

namespace detail {
struct RoutineTask;
}

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    detail::RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // False once handed to StartCoroutine (or moved from).
  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine runs it inside the awaiting one, to its end.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  friend class RoutineService;
  explicit Routine(Handle h) : h_(h) {}
  Handle Release() { return std::exchange(h_, {}); }
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Names a started routine; empty once it has ended or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

  // `co_await handle` inside a routine waits until that routine has ended.
  bool await_ready() const noexcept { return !IsRunning(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}

 private:
  friend class RoutineService;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : task_(std::move(task)) {}
  std::weak_ptr<detail::RoutineTask> task_;
};

// Seconds of game time (follows the time scale; never ends while it is 0).
struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Seconds of real time (ignores the time scale).
struct WaitRealSeconds {
  explicit WaitRealSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Until the routine phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Until the end of the next fixed step (after its FixedUpdate hooks).
struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Until pred() is true, tested once per frame from the next frame on.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// While pred() is true, tested once per frame from the next frame on.
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace eng
