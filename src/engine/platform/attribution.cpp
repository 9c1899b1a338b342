#include "engine/platform/attribution.hpp"

#include "engine/platform/local_attribution.hpp"

namespace eng {
namespace {
std::unique_ptr<Attribution>& Slot() {
  static std::unique_ptr<Attribution> service;
  return service;
}
}  // namespace

Attribution& Attribution::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalAttribution>();
  return *Slot();
}

void Attribution::Install(std::unique_ptr<Attribution> service) { Slot() = std::move(service); }

}  // namespace eng
