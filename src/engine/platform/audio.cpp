/*
 * Holds one backend and one pause flag for the process; the flag is kept outside the backend so
 * that it outlives a replacement.
 */
#include "engine/platform/audio.hpp"

#include "engine/platform/silent_audio_backend.hpp"

namespace eng {
namespace {
struct State {
  std::unique_ptr<AudioBackend> backend;
  bool paused = false;
};
// Never destroyed: whatever runs at exit (a bridge resuming the sound) still finds it.
State& Current() {
  static State& state = *new State();
  // Checked at each access, so Backend() has an object to dereference even before the first
  // Install.
  if (!state.backend) state.backend = std::make_unique<SilentAudioBackend>();
  return state;
}
}  // namespace

AudioBackend& Audio::Backend() { return *Current().backend; }

void Audio::Install(std::unique_ptr<AudioBackend> backend) {
  State& s = Current();
  s.backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  s.backend->SetPaused(s.paused);
}

// The cast gives null when another kind of backend is installed.
SilentAudioBackend* Audio::Silent() { return dynamic_cast<SilentAudioBackend*>(Current().backend.get()); }

void Audio::PauseAll() {
  Current().paused = true;
  Backend().SetPaused(true);
}

void Audio::ResumeAll() {
  Current().paused = false;
  Backend().SetPaused(false);
}

bool Audio::IsPaused() { return Current().paused; }

}  // namespace eng
