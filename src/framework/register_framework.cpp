#include "framework/register_framework.hpp"

#include "data/localization_text.hpp"
#include "engine/core/template.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/ui/register_ui.hpp"
#include "framework/audio_manager.hpp"
#include "framework/button_audio.hpp"
#include "framework/ui_loading.hpp"
#include "framework/ui_manager.hpp"
#include "framework/ui_root.hpp"
#include "framework/ui_toast.hpp"

namespace GF {

void RegisterFrameworkComponents() {
  eng::RegisterUiComponents();
  eng::RegisterPlatformComponents();
  RegisterLocalizationComponents();  // window labels
  eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
  r.Register<UIManager>("UIManager");
  r.Register<UIRoot>("UIRoot");
  r.Register<UIToast>("UIToast");
  r.Register<AudioManager>("AudioManager");
  r.Register<ButtonAudio>("ButtonAudio");
  r.Register<UILoading>("UILoading");
}

}  // namespace GF
