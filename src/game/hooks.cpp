#include "game/hooks.hpp"

#include <string_view>

#include "data/text/localization.hpp"
#include "engine/render/text_mesh.hpp"
#include "framework/windows/ui_loading.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

void InstallGameHooks() {
  // World texts name localisation keys; the engine knows no localisation.
  eng::TextMesh::SetKeyResolver([](std::string_view key) { return Localization::GetValue(key); });
  // The loading window asks for the first tutorial step through the map's guide requests.
  UILoading::showGuide = [](int guideType) {
    if (GameManager::Instance) GameManager::Instance->ShowGuide(guideType);
  };
}

}  // namespace GF
