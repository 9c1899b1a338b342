/*
 * Enters the framework's component classes in the engine's global registry under text names, then
 * has the start-up components register themselves. Each name is a separate string, so renaming a
 * class does not change the key it is found under.
 */
#include "framework/register_framework.hpp"

#include "engine/core/template.hpp"
#include "framework/media/audio_manager.hpp"
#include "framework/media/button_audio.hpp"
#include "framework/startup/game_entry_components.hpp"
#include "framework/windows/ui_loading.hpp"
#include "framework/windows/ui_manager.hpp"
#include "framework/windows/ui_root.hpp"
#include "framework/windows/ui_toast.hpp"

namespace GF {

void RegisterFrameworkComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
  r.Register<UIManager>("UIManager");
  r.Register<UIRoot>("UIRoot");
  r.Register<UIToast>("UIToast");
  r.Register<AudioManager>("AudioManager");
  r.Register<ButtonAudio>("ButtonAudio");
  r.Register<UILoading>("UILoading");
  RegisterStartupComponents();
}

}  // namespace GF
