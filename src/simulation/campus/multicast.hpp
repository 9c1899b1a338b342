// A callback list that other components join (a vehicle, a road, a coach, an effect switch, a HUD
// button): each subscription ends with the object that made it, so a destroyed subscriber is
// never called and nobody has to unsubscribe on teardown. Multicast takes no arguments.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"

namespace GF {

template <class... Args>
class MulticastOf {
 public:
  using Id = int;

  // fn runs on every Invoke while subscriber lives; returns an id for Remove.
  Id Add(const eng::Object& subscriber, std::function<void(Args...)> fn) {
    entries_.push_back({++lastId_, subscriber.LifeToken(), std::move(fn)});
    return lastId_;
  }
  void Remove(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        entries_.erase(it);
        return;
      }
  }
  // Calls every live subscription in the order they were added; ones added during the call
  // wait for the next Invoke.
  void Invoke(Args... args) {
    std::erase_if(entries_, [](const Entry& e) { return e.life.expired(); });
    const std::vector<Entry> now = entries_;
    for (const Entry& e : now)
      if (!e.life.expired() && e.fn) e.fn(args...);
  }
  // Live subscriptions.
  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.life.expired() ? 0 : 1;
    return n;
  }

 private:
  struct Entry {
    Id id;
    std::weak_ptr<char> life;
    std::function<void(Args...)> fn;
  };
  std::vector<Entry> entries_;
  Id lastId_ = 0;
};

using Multicast = MulticastOf<>;

}  // namespace GF
