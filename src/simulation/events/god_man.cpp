#include "simulation/events/god_man.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/process_state.hpp"

namespace GF {

namespace {
GodMan* g_current = nullptr;
const bool kProcessReset = eng::AddProcessReset("GodMan", &GodMan::ResetInstance);
}  // namespace

GodMan* GodMan::Current() { return g_current && !g_current->gameObject().IsDestroying() ? g_current : nullptr; }

void GodMan::ResetInstance() { g_current = nullptr; }

void GodMan::Awake() { g_current = this; }

void GodMan::OnDestroy() {
  if (g_current == this) g_current = nullptr;
}

}  // namespace GF
