/*
 * Listeners are kept per event type in order of registration, and a broadcast calls them in that
 * order.
 */
#include "data/text/localization_event.hpp"

namespace GF {

void LocalizationEvent::AddListener(LocalizationEventType type, const void* target, CallBack cb) {
  dicEvents_[type].push_back({target, std::move(cb)});
}

void LocalizationEvent::RemoveListener(LocalizationEventType type, const void* target) {
  auto it = dicEvents_.find(type);
  if (it == dicEvents_.end()) return;
  auto& list = it->second;
  // Searching from the back removes the target's newest registration, one per call.
  for (auto l = list.rbegin(); l != list.rend(); ++l) {
    if (l->target == target) {
      // A reverse iterator's base() lies one past its element, so stepping on first makes erase
      // hit the match itself.
      list.erase(std::next(l).base());
      break;
    }
  }
  if (list.empty()) dicEvents_.erase(it);
}

void LocalizationEvent::BroadCast(LocalizationEventType type) {
  auto it = dicEvents_.find(type);
  if (it == dicEvents_.end()) return;
  // The copy lets callbacks add or remove listeners during the loop; one removed meanwhile is
  // still called this round.
  std::vector<Listener> snapshot = it->second;
  for (const Listener& l : snapshot)
    if (l.cb) l.cb();
}

size_t LocalizationEvent::ListenerCount(LocalizationEventType type) {
  auto it = dicEvents_.find(type);
  return it == dicEvents_.end() ? 0 : it->second.size();
}

}  // namespace GF
