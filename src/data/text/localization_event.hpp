// A small registry through which localised labels hear that the language changed.
#pragma once
#include <functional>
#include <map>
#include <vector>

namespace GF {

enum class LocalizationEventType { ChangeLanguage = 0 };

using CallBack = std::function<void()>;

class LocalizationEvent {
 public:
  // Appends cb under its owner; callbacks run in the order they were added.
  static void AddListener(LocalizationEventType type, const void* target, CallBack cb);
  // Removes the owner's most recently added callback of that type; the entry goes when empty.
  static void RemoveListener(LocalizationEventType type, const void* target);
  // Calls every callback of that type, on the list as it was when the broadcast began.
  static void BroadCast(LocalizationEventType type);
  static size_t ListenerCount(LocalizationEventType type);

 private:
  struct Listener {
    const void* target;
    CallBack cb;
  };
  static inline std::map<LocalizationEventType, std::vector<Listener>> dicEvents_;
};

}  // namespace GF
