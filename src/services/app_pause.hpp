// The app going to the background and coming back (the window losing focus, the run ending).
// Components that save on pause subscribe with themselves as owner; a listener whose owner was
// destroyed is skipped and dropped.
#pragma once
#include <functional>

#include "engine/core/object.hpp"

namespace GF {

class AppPause {
 public:
  using Listener = std::function<void(bool paused)>;
  static int Subscribe(eng::Ref<eng::Object> owner, Listener listener);
  static void Unsubscribe(int id);
  // Tells every live listener, in subscription order; a repeat of the current state is ignored.
  static void Notify(bool paused);
  static bool IsPaused();
  // Forgets every listener and the pause state (tests, a new world).
  static void Reset();
};

}  // namespace GF
