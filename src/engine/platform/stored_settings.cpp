/*
 * Holds the one process-wide store in a function-local static, created on first use.
 */
#include "engine/platform/stored_settings.hpp"

#include "engine/core/world.hpp"
#include "engine/platform/platform_services.hpp"

namespace eng {
namespace {
std::unique_ptr<SettingsStore>& Slot() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}
}  // namespace

void StoredSettings::Install(std::unique_ptr<SettingsStore> store) {
  // The store being replaced keeps nothing back.
  if (Slot()) Slot()->Commit();
  Slot() = std::move(store);
}

SettingsStore& StoredSettings::Current() {
  // Also applies after Install was given null, so callers get a valid reference.
  if (!Slot()) Slot() = SettingsStore::InMemory();
  return *Slot();
}

SettingsStore& StoredSettings::Writable() {
  // Asking for the service is enough; its result is not needed here.
  if (World::HasCurrent()) World::Current().Service<SettingsCommitService>();
  return Current();
}

}  // namespace eng
