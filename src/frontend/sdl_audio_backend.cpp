/*
 * Plays clips on SDL_mixer channels while a silent timeline decides which voices exist and when
 * they end. Each call goes to the timeline first and is then copied to the voice's channel, if it
 * has one; Advance must run regularly to halt voices the timeline has ended and free their
 * channels. Decoded clips are kept by file until the backend is destroyed, so voices can hold
 * plain pointers to them.
 */
#include "frontend/sdl_audio_backend.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "frontend/sdl.hpp"
#include "frontend/system_allocations.hpp"

namespace fe {
namespace {
constexpr int kChannels = 32;
// Out-of-range volumes are clamped; 0.5 becomes 64 of the mixer's 128.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

struct SdlAudioBackend::Chunk {
  Mix_Chunk* chunk = nullptr;
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

// Each failure undoes the steps that had succeeded, in reverse, because no object exists yet whose
// destructor could do it.
std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  SystemLibraryAllocations systemLibraries;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("the audio system does not start: ") + SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("the audio device does not open: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
}

// The order matters: channels stop before the chunks they play are freed, and chunks are freed
// while the mixer is still open. SDL itself is shut down here if no other subsystem is running.
SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltChannel(-1);
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// A failed load is stored too, as a Chunk with a null pointer, so the file is neither tried nor
// reported again.
SdlAudioBackend::Chunk* SdlAudioBackend::ChunkOf(const eng::AudioClip& clip) {
  const std::string key = clip.file.string();
  auto it = chunks_.find(key);
  if (it == chunks_.end()) {
    auto c = std::make_unique<Chunk>();
    if (!clip.file.empty()) c->chunk = Mix_LoadWAV(key.c_str());
    if (!c->chunk)
      eng::Log::Warning("Audio: clip '" + clip.name + "' (" + key + ") does not decode (" + Mix_GetError() +
                        "): it plays as silence");
    it = chunks_.emplace(key, std::move(c)).first;
  }
  return it->second.get();
}

void SdlAudioBackend::Halt(const Voice& v) {
  if (v.channel >= 0) Mix_HaltChannel(v.channel);
}

eng::VoiceId SdlAudioBackend::Start(const eng::VoiceStart& start) {
  const eng::VoiceId id = timeline_.Start(start);
  if (!id) return 0;
  Voice v;
  v.loop = start.loop;
  if (Chunk* c = ChunkOf(*start.clip); c->chunk) {
    v.chunk = c;
    // A free channel: one that no live voice holds.
    for (int ch = 0; ch < kChannels && v.channel < 0; ++ch) {
      // A channel counts as taken while a voice in the map holds it, even if its sound has run
      // out. If all 32 are held, the voice stays at -1 and runs silently on the timeline.
      bool taken = false;
      for (const auto& [other, ov] : voices_) taken = taken || ov.channel == ch;
      if (!taken) v.channel = ch;
    }
    if (v.channel >= 0) {
      Mix_Volume(v.channel, ToMixVolume(start.volume));
      Mix_PlayChannel(v.channel, c->chunk, start.loop ? -1 : 0);
      // Pausing affects the channels playing at that moment, so a voice started during a pause
      // must be paused itself.
      if (timeline_.Paused()) Mix_Pause(v.channel);
    }
  }
  voices_[id] = v;
  return id;
}

void SdlAudioBackend::Stop(eng::VoiceId voice) {
  timeline_.Stop(voice);
  if (auto it = voices_.find(voice); it != voices_.end()) {
    Halt(it->second);
    voices_.erase(it);
  }
}

void SdlAudioBackend::SetVolume(eng::VoiceId voice, float volume) {
  timeline_.SetVolume(voice, volume);
  if (auto it = voices_.find(voice); it != voices_.end() && it->second.channel >= 0)
    Mix_Volume(it->second.channel, ToMixVolume(volume));
}

void SdlAudioBackend::SetLoop(eng::VoiceId voice, bool loop) {
  timeline_.SetLoop(voice, loop);
  // The mixer cannot change a playing channel's loops: the timeline ends a voice that stops
  // looping at the end of its pass (halted in Advance), and a voice that starts looping is
  // started again when its channel runs out.
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

void SdlAudioBackend::SetPaused(bool paused) {
  timeline_.SetPaused(paused);
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

void SdlAudioBackend::Advance(double realSeconds) {
  timeline_.Advance(realSeconds);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // The timeline has the last word: a sound still playing is cut off, and a voice without a
    // channel ends at its proper time too.
    if (!timeline_.IsPlaying(it->first)) {
      Halt(v);
      it = voices_.erase(it);
      continue;
    }
    if (v.loop && v.channel >= 0 && !Mix_Playing(v.channel) && !timeline_.Paused()) {
      Mix_PlayChannel(v.channel, v.chunk->chunk, -1);
    }
    ++it;
  }
}

int SdlAudioBackend::SoundingChannels() const {
  int n = 0;
  for (const auto& [id, v] : voices_)
    if (v.channel >= 0 && Mix_Playing(v.channel) && !Mix_Paused(v.channel)) ++n;
  // Mix_Playing also counts paused channels, hence the separate check above.
  return n;
}

}  // namespace fe
