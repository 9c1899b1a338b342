#include "simulation/state/reward_effect.hpp"

#include <optional>

#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "framework/media/asset_manager.hpp"
#include "framework/windows/ui_manager.hpp"
#include "framework/windows/ui_root.hpp"

namespace GF {

namespace {
constexpr const char* kBundle = "other";
constexpr double kLifetime = 1.5;  // seconds the effect stays before it goes
}  // namespace

void CreateRewardEffect(const std::string& asset) {
  UIRoot* root = UIManager::Instance ? UIManager::Instance->GetUIRoot() : nullptr;
  if (!root) return;  // no windows (headless tools): nothing to show it over
  std::optional<eng::Template> t = AssetManager::Instance().LoadAsset<eng::Template>(kBundle, asset);
  if (!t) {
    MyDebug::LogError("asset '" + asset + "' of bundle '" + std::string(kBundle) + "' not found");
    return;
  }
  if (eng::GameObject* go = eng::Instantiate(*t, &root->transform())) eng::GameObject::Destroy(go, kLifetime);
}

}  // namespace GF
