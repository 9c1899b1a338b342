/*
 * Loads a named template, instantiates it and positions it under a parent or in the world. Showing
 * it is a separate step, PlayEffect, so a caller can keep one object and place and play it again.
 * Callers must expect a null object when loading or instantiating fails.
 */
#include "grounds/common/effects.hpp"

#include <optional>

#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/particle_system_marker.hpp"
#include "framework/media/asset_manager.hpp"

namespace GF {

eng::GameObject* MakeEffect(const std::string& name, eng::GameObject* parent, eng::Vec3 position) {
  std::optional<eng::Template> t = AssetManager::Instance().LoadAsset<eng::Template>("effect", name);
  if (!t) {
    MyDebug::LogError("asset '" + name + "' of bundle 'effect' not found");
    return nullptr;
  }
  eng::GameObject* go = eng::Instantiate(*t);
  if (!go) return nullptr;
  if (parent) {
    PlaceEffect(*go, parent, position);
  } else {
    go->transform().SetPosition(position);
  }
  return go;
}

void PlaceEffect(eng::GameObject& effect, eng::GameObject* node, eng::Vec3 local) {
  if (!node) return;
  // The parent is set first so that the position below counts in the node's space, not the old
  // parent's.
  effect.transform().SetParent(&node->transform(), false);
  effect.transform().SetLocalPosition(local);
}

void PlayEffect(eng::GameObject& effect) {
  effect.SetActive(true);
  for (eng::ParticleSystemMarker* p : effect.GetComponentsInChildren<eng::ParticleSystemMarker>(true)) p->Play(false);
}

}  // namespace GF
