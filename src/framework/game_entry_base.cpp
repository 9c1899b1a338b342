/*
 * Loads one optional boolean from JSON, keeping the current value when the key is absent and
 * throwing on another type, and resets the world clock's scale to 1.
 */
#include "framework/game_entry_base.hpp"

#include "engine/core/template.hpp"
#include "engine/core/world.hpp"

namespace GF {

void BaseComponent::ReadFields(const eng::Json& fields) {
  auto it = fields.find("editorResourceMode");
  if (it == fields.end()) return;
  if (!it->is_boolean()) throw eng::FieldError("editorResourceMode", "expected true or false");
  editorResourceMode_ = it->get<bool>();
}

void BaseComponent::ResetNormalGameSpeed() { world().clock().timeScale = 1.0f; }

}  // namespace GF
