// A list of listeners a widget calls (a button's clicks, a toggle's changes). Listeners are
// removed by the id AddListener gave, and may add or remove listeners while being called.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

struct ListenerId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const ListenerId&) const = default;
};

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener fn) {
    ListenerId id{++lastId_};
    listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
    return id;
  }
  bool RemoveListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->id == id) {
        listeners_.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  // Listeners added during the call wait for the next one; removed ones are skipped.
  void Invoke(Args... args) {
    std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
      if (!Contains(e.id)) continue;
      std::shared_ptr<Listener> keep = e.fn;  // a listener may remove itself while running
      if (*keep) (*keep)(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Listener> fn;
  };
  bool Contains(ListenerId id) const {
    for (const Entry& e : listeners_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> listeners_;
  uint64_t lastId_ = 0;
};

}  // namespace eng
