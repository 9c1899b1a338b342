// The framework's event component: load results and other framework events, subscribed by
// argument type and delivered synchronously, in subscription order, to every subscriber.
#pragma once
#include <cstdint>
#include <functional>
#include <typeindex>
#include <vector>

#include "engine/core/component.hpp"

namespace GF {

class EventComponent : public eng::Component {
 public:
  using Token = uint64_t;

  template <class Args>
  Token Subscribe(std::function<void(const Args&)> handler) {
    return AddHandler(typeid(Args), [h = std::move(handler)](const void* a) { h(*static_cast<const Args*>(a)); });
  }
  // Unknown or already removed tokens are ignored.
  void Unsubscribe(Token token);

  // Calls the handlers subscribed when the fire began; one removed meanwhile is skipped.
  template <class Args>
  void Fire(const Args& args) {
    Dispatch(typeid(Args), &args);
  }

  size_t HandlerCount() const { return handlers_.size(); }

 private:
  struct Handler {
    Token token;
    std::type_index type;
    std::function<void(const void*)> call;
  };
  Token AddHandler(std::type_index type, std::function<void(const void*)> call);
  void Dispatch(std::type_index type, const void* args);
  bool IsSubscribed(Token token) const;

  std::vector<Handler> handlers_;
  Token lastToken_ = 0;
};

}  // namespace GF
