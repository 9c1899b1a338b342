#include "game/hooks.hpp"

#include <string_view>

#include "data/text/localization.hpp"
#include "engine/render/text_mesh.hpp"

namespace GF {

void InstallGameHooks() {
  // World texts name localisation keys; the engine knows no localisation.
  eng::TextMesh::SetKeyResolver([](std::string_view key) { return Localization::GetValue(key); });
}

}  // namespace GF
