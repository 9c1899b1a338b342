/*
 * Finds the button and toggle on its own object, attaches a listener to whichever is present and
 * detaches it on destruction. The listeners capture nothing and look up the audio manager at each
 * click, so without one a click is simply silent.
 */
#include "framework/media/button_audio.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/toggle.hpp"
#include "framework/media/audio_manager.hpp"

namespace GF {
namespace {
void PlayClick() {
  if (AudioManager* audio = AudioManager::Instance) audio->PlaySound(AudioManager::kClickClip, false);
}
}  // namespace

void ButtonAudio::Awake() {
  btn_ = GetComponent<eng::Button>();
  tlg_ = GetComponent<eng::Toggle>();
  if (eng::Button* b = btn_.Get()) clickListener_ = b->onClick.AddListener([] { PlayClick(); });
  if (eng::Toggle* t = tlg_.Get())
    toggleListener_ = t->onValueChanged.AddListener([](bool on) {
      if (on) PlayClick();
    });
}

void ButtonAudio::OnDestroy() {
  // A null reference means the control never existed or went first; either way there is nothing to
  // detach from.
  if (eng::Button* b = btn_.Get()) b->onClick.RemoveListener(clickListener_);
  if (eng::Toggle* t = tlg_.Get()) t->onValueChanged.RemoveListener(toggleListener_);
}

}  // namespace GF
