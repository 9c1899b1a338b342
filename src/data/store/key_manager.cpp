/*
 * Both calls return the current device's DeviceId, so they share one source.
 */
#include "data/store/key_manager.hpp"

#include "engine/platform/device.hpp"

namespace GF {

std::string KeyManager::LoadKey() { return eng::Device::Current().DeviceId(); }

std::string KeyManager::GetIDFV() { return eng::Device::Current().DeviceId(); }

}  // namespace GF
