// What a throw out of game code does when the engine calls that code on behalf of a component
// (its frame hooks, routines, named calls, tween callbacks, hub handlers): it is caught at that
// component, logged once at error level with the object path, the component type and the message,
// and the component is disabled (its routines and named calls stop); the frame and the game go on.
// Work that belongs to no component (an unowned delayed call or tween) is logged and dropped.
// In strict mode (every test program) each such fault is also handed to the strict sink, which
// fails the running test.
#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/component.hpp"

namespace eng {

struct ComponentFault {
  std::string objectPath;     // empty when the work belongs to no component
  std::string componentType;  // demangled C++ type, empty as above
  std::string hook;           // "Update", "routine 'Blink'", "HandleNotification 'Tick'"...
  std::string message;        // the exception's text
  // "'Root/Panel' ScoreView.Update threw: boom"
  std::string Text() const;
};

class ErrorPolicy {
 public:
  using StrictSink = std::function<void(const ComponentFault&)>;
  // Strict mode is on while a sink is set; returns the previous sink. Off (empty) in the game.
  static StrictSink SetStrict(StrictSink sink);
  static bool Strict();

  // Handles the exception e thrown by hook (with detail, a routine's or message's name) of the
  // work of owner: a component, another object, or null.
  static void HandleFault(Object* owner, std::string_view hook, std::string_view detail, std::exception_ptr e);
};

// Turns strict mode off while alive, for tests of what the game does after a fault.
class NonStrictScope {
 public:
  NonStrictScope();
  ~NonStrictScope();
  NonStrictScope(const NonStrictScope&) = delete;
  NonStrictScope& operator=(const NonStrictScope&) = delete;

 private:
  ErrorPolicy::StrictSink saved_;
};

// Readable name of a C++ type.
std::string TypeName(const std::type_info& type);

// A guarded call running on this thread, innermost first. fn may free its own component at once
// (DestroyImmediate) before it throws: the component's destructor clears its frames, so the fault
// is then handled as work of no component. Cheaper than a weak reference on every hook call.
class GuardFrame {
 public:
  explicit GuardFrame(Component* c) : component_(c), outer_(innermost_) { innermost_ = this; }
  ~GuardFrame() { innermost_ = outer_; }
  GuardFrame(const GuardFrame&) = delete;
  GuardFrame& operator=(const GuardFrame&) = delete;
  // The component, or null once it was freed.
  Component* Get() const { return component_; }
  // Called as c is freed.
  static void Forget(const Component* c) {
    for (GuardFrame* f = innermost_; f; f = f->outer_)
      if (f->component_ == c) f->component_ = nullptr;
  }

 private:
  Component* component_;
  GuardFrame* outer_;
  static inline thread_local GuardFrame* innermost_ = nullptr;
};

// Runs fn on behalf of c under the policy. Returns false when fn threw, or when c was disabled by
// an earlier fault (then fn is not called).
template <class Fn>
bool GuardComponentCall(Component& c, std::string_view hook, std::string_view detail, Fn&& fn) {
  if (c.Faulted()) return false;
  GuardFrame owner(&c);
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    ErrorPolicy::HandleFault(owner.Get(), hook, detail, std::current_exception());
    return false;
  }
}

// As above for work whose owner may be a component, some other object, or nothing.
template <class Fn>
bool GuardCall(Object* owner, std::string_view hook, std::string_view detail, Fn&& fn) {
  if (Component* c = owner ? owner->AsComponent() : nullptr) return GuardComponentCall(*c, hook, detail, std::forward<Fn>(fn));
  Ref<Object> ref(owner);
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    ErrorPolicy::HandleFault(ref.Get(), hook, detail, std::current_exception());
    return false;
  }
}

}  // namespace eng
