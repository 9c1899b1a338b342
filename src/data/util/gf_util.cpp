/*
 * Thin forwarding layer over the engine's timers, input, package files and device, reached through
 * one shared instance. It holds no state of its own.
 */
#include "data/util/gf_util.hpp"

#include <filesystem>

#include "data/store/player_data.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/input_system.hpp"

namespace GF {

GFUtil& GFUtil::Instance() {
  static GFUtil instance;
  return instance;
}

eng::DelayHandle GFUtil::Delay2Do(float delay, std::function<void()> callback) {
  return eng::DelayRealtime(delay, std::move(callback));
}

bool GFUtil::IsTouchedUI() const {
  if (!eng::World::HasCurrent()) return false;
  // With no touch the pointer id falls back to 0; with several, only touch 0 decides.
  const int pointer = eng::Input::touchCount() > 0 ? eng::Input::GetTouch(0).fingerId : 0;
  return eng::Input::IsPointerOverControl(pointer);
}

std::string GFUtil::GetFilePathOfStreamingAssetsPath(std::string_view filePath) const {
  return (eng::Paths::ContentDir() / std::filesystem::path(std::string(filePath))).string();
}

std::string GFUtil::ReadTextFromStreamAssets(std::string_view filePath) const {
  // A failed read and an empty file both come back as empty text, so callers cannot tell them
  // apart.
  return ReadPackageText(eng::Paths::ContentDir(), filePath).value_or(std::string());
}

bool GFUtil::IsNetworkReachability() const { return eng::Device::Current().IsNetworkReachable(); }

void GFUtil::Vibrate_Android(int64_t milliseconds) {
  // The default of 1 keeps vibration on until a 0 has been stored.
  if (eng::StoredSettings::GetInt(PlayerData::Vibrate, 1) == 0) return;
  eng::Device::Current().Vibrate(milliseconds);
}

}  // namespace GF
