/*
 * Holds the handlers of all argument types in one list, each with its type and a rising token;
 * firing picks those whose type matches, which makes the cast from the untyped pointer valid.
 */
#include "framework/startup/game_entry_event.hpp"

#include <algorithm>

namespace GF {

EventComponent::Token EventComponent::AddHandler(std::type_index type, std::function<void(const void*)> call) {
  handlers_.push_back({++lastToken_, type, std::move(call)});
  return lastToken_;
}

void EventComponent::Unsubscribe(Token token) {
  std::erase_if(handlers_, [token](const Handler& h) { return h.token == token; });
}

bool EventComponent::IsSubscribed(Token token) const {
  return std::any_of(handlers_.begin(), handlers_.end(), [token](const Handler& h) { return h.token == token; });
}

void EventComponent::Dispatch(std::type_index type, const void* args) {
  // Handlers may subscribe or unsubscribe while they run, which would upset a walk over handlers_.
  // The copy avoids that.
  std::vector<Handler> snapshot;
  for (const Handler& h : handlers_)
    if (h.type == type) snapshot.push_back(h);
  for (const Handler& h : snapshot)
    if (IsSubscribed(h.token)) h.call(args);
}

}  // namespace GF
