// The process-wide audio: the backend every audio source plays through, and the global pause
// that holds every sound still (while a video advert plays, for instance).
#pragma once
#include <memory>

#include "engine/platform/audio_backend.hpp"

namespace eng {

class SilentAudioBackend;

struct Audio {
  // The silent backend unless another was installed.
  static AudioBackend& Backend();
  // The new backend takes over the current pause state.
  static void Install(std::unique_ptr<AudioBackend> backend);
  // The backend when it is the silent one (tests and headless runs read what played).
  static SilentAudioBackend* Silent();

  static void PauseAll();
  static void ResumeAll();
  static bool IsPaused();
};

}  // namespace eng
