/*
 * Keeps the resource mode, with its current value as the fallback when the template is read, and
 * sets the world clock's scale.
 */
#include "framework/startup/game_entry_base.hpp"

#include "engine/core/template.hpp"
#include "engine/core/world.hpp"

namespace GF {

void BaseComponent::ReadFields(const eng::Json& fields) {
  editorResourceMode_ = eng::ReadBool(fields, "editorResourceMode", editorResourceMode_);
}

void BaseComponent::ResetNormalGameSpeed() { world().clock().timeScale = 1.0f; }

}  // namespace GF
