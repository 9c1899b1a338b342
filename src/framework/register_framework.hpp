// Makes the framework's components known to the template registry under their class names
// ("UIManager", "UIRoot", "UIToast", "AudioManager", "ButtonAudio", "UILoading"), so the launcher
// scene and the window templates are data. Also registers the widget and platform types they
// use, and the localised label "LocalizationText". Safe to call more than once.
#pragma once

namespace GF {

void RegisterFrameworkComponents();

}  // namespace GF
