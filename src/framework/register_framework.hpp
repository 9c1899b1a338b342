// Makes the framework's components known to the template registry under their class names: the
// window manager and its windows ("UIManager", "UIRoot", "UIToast", "UILoading"), the media
// ("AudioManager", "ButtonAudio") and the start-up's types (GameEntry, Client, the procedures).
// The layers below register their own; the composition root calls each in order.
#pragma once

namespace GF {

void RegisterFrameworkComponents();

}  // namespace GF
