/*
 * Ties platform work to the phases of a world's frame. Both FrameBegin hooks take their step from
 * the current world's unscaled clock, so queued callbacks and audio move by the same amount, while
 * stored settings wait for EndOfFrame.
 */
#include "engine/platform/platform_services.hpp"

#include "engine/core/template.hpp"
#include "engine/platform/audio.hpp"
#include "engine/platform/audio_listener.hpp"
#include "engine/platform/audio_source.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/stored_settings.hpp"

namespace eng {

void MainThreadQueueService::OnPhase(Phase phase) {
  if (phase == Phase::FrameBegin) MainThreadQueue::Main().Pump(World::Current().clock().unscaledDeltaTime);
}

void AudioClockService::OnPhase(Phase phase) {
  if (phase == Phase::FrameBegin) Audio::Backend().Advance(World::Current().clock().unscaledDeltaTime);
}

void SettingsCommitService::OnPhase(Phase phase) {
  if (phase == Phase::EndOfFrame) StoredSettings::Commit();
}

// Picks up changes made after the last EndOfFrame, which no later phase would commit.
SettingsCommitService::~SettingsCommitService() { StoredSettings::Commit(); }

void AttachPlatformServices(World& world) {
  world.Service<MainThreadQueueService>();
  world.Service<AudioClockService>();
  world.Service<SettingsCommitService>();
  RegisterPlatformComponents();
}

void RegisterPlatformComponents() {
  ComponentRegistry& registry = ComponentRegistry::Global();
  // The registry is global and outlives a world, so attaching a second world finds the names
  // already there and skips them.
  if (!registry.Has("AudioSource")) registry.Register<AudioSource>("AudioSource");
  if (!registry.Has("AudioListener")) registry.Register<AudioListener>("AudioListener");
}

}  // namespace eng
