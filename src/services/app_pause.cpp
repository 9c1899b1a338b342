/*
 * Keeps one process-wide list of pause listeners and the current pause state. Notify flips the
 * state, drops entries with dead owners and calls the rest. On a pause it flushes analytics last,
 * so events the listeners tracked are included.
 */
#include "services/app_pause.hpp"
#include "engine/core/process_state.hpp"

#include <vector>

#include "engine/platform/attribution.hpp"

namespace GF {

namespace {
struct Entry {
  int id;
  eng::Ref<eng::Object> owner;
  AppPause::Listener listener;
};
struct State {
  std::vector<Entry> entries;
  int lastId = 0;
  bool paused = false;
};
State& Current() {
  static State s;
  return s;
}
}  // namespace

int AppPause::Subscribe(eng::Ref<eng::Object> owner, Listener listener) {
  State& s = Current();
  // Ids count up from 1, so 0 matches no entry.
  s.entries.push_back({++s.lastId, std::move(owner), std::move(listener)});
  return s.lastId;
}

void AppPause::Unsubscribe(int id) {
  std::erase_if(Current().entries, [id](const Entry& e) { return e.id == id; });
}

void AppPause::Notify(bool paused) {
  State& s = Current();
  if (s.paused == paused) return;
  // Set before the calls, so a listener that asks IsPaused sees the new state.
  s.paused = paused;
  std::erase_if(s.entries, [](const Entry& e) { return !e.owner; });
  // A listener may subscribe or unsubscribe during the loop; such changes count from the next
  // Notify. The owner is tested again below because an earlier listener may have destroyed it.
  std::vector<Entry> snapshot = s.entries;
  for (const Entry& e : snapshot)
    if (e.owner && e.listener) e.listener(paused);
  // The app may never come back: what was tracked so far goes to the analytics log now.
  if (paused) {
    if (eng::Attribution* analytics = eng::Attribution::IfPresent()) analytics->Flush();
  }
}

bool AppPause::IsPaused() { return Current().paused; }

namespace {
const bool kProcessReset = eng::AddProcessReset("AppPause", &AppPause::Reset);
}  // namespace

void AppPause::Reset() { Current() = State{}; }

}  // namespace GF
