#include "engine/platform/platform_services.hpp"

#include "engine/core/template.hpp"
#include "engine/platform/attribution.hpp"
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
  if (phase == Phase::EndOfFrame) StoredSettings::CommitIfDue();
}

SettingsCommitService::~SettingsCommitService() { StoredSettings::Commit(); }

namespace {
void FlushAnalytics() {
  if (Attribution* analytics = Attribution::IfPresent()) analytics->Flush();
}
}  // namespace

void AnalyticsFlushService::OnPhase(Phase phase) {
  if (phase == Phase::EndOfFrame) FlushAnalytics();
}

AnalyticsFlushService::~AnalyticsFlushService() { FlushAnalytics(); }

void AttachPlatformServices(World& world) {
  world.Service<MainThreadQueueService>();
  world.Service<AudioClockService>();
  world.Service<SettingsCommitService>();
  world.Service<AnalyticsFlushService>();
  RegisterPlatformComponents();
}

void RegisterPlatformComponents() {
  ComponentRegistry& registry = ComponentRegistry::Global();
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
}

}  // namespace eng
