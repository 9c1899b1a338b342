// The current implementation of a platform service: the local stand-in unless the app installed
// another at start or a test installed a fake. A slot is never destroyed, so code that runs while
// the process exits (static destructors, atexit) can still reach a service whatever order the
// other statics go in; the service inside stays alive to the end as well.
#pragma once
#include <memory>

namespace eng {

// Empties every slot (the next Current() of each makes its stand-in anew). The shared test reset
// calls it between tests.
void ResetAllServiceSlots();

// Another process-wide object made on first use (the ads bridge, say) joins the reset above.
void RegisterServiceReset(void (*reset)());

// Service is the interface, Local the stand-in made on first use of an empty slot.
template <typename Service, typename Local>
class ServiceSlot {
 public:
  static Service& Current() {
    std::unique_ptr<Service>& held = Held();
    if (!held) held = std::make_unique<Local>();
    return *held;
  }
  // The service in the slot, or null when it is empty; never makes the stand-in.
  static Service* IfPresent() { return Held().get(); }
  // Null empties the slot.
  static void Install(std::unique_ptr<Service> service) { Held() = std::move(service); }
  static void Reset() { Held().reset(); }

 private:
  static std::unique_ptr<Service>& Held() {
    static std::unique_ptr<Service>* held = [] {
      RegisterServiceReset(&Reset);
      return new std::unique_ptr<Service>();
    }();
    return *held;
  }
};

}  // namespace eng
