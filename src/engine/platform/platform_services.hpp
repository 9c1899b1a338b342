// The platform layer's hooks into the world's frame: the main queue of service callbacks and
// the audio clock at the start of each frame (real time), the stored-settings commit and the
// analytics flush at its end.
#pragma once
#include "engine/core/world.hpp"

namespace eng {

// FrameBegin: runs the callbacks of MainThreadQueue::Main() that are due.
class MainThreadQueueService : public WorldService {
 public:
  void OnPhase(Phase phase) override;
};

// FrameBegin: the audio backend's voices advance by the frame's real time.
class AudioClockService : public WorldService {
 public:
  void OnPhase(Phase phase) override;
};

// EndOfFrame: one transaction with every stored-settings change of the frame. Also when the
// world is torn down, after the last OnDestroy hooks have written what they save.
class SettingsCommitService : public WorldService {
 public:
  ~SettingsCommitService() override;
  void OnPhase(Phase phase) override;
};

// EndOfFrame: the analytics events tracked during the frame reach their log. Also when the world
// is torn down.
class AnalyticsFlushService : public WorldService {
 public:
  ~AnalyticsFlushService() override;
  void OnPhase(Phase phase) override;
};

// The app's (and a test world's) one call: all four services, and the platform's component
// types in the template registry ("AudioSource").
void AttachPlatformServices(World& world);
void RegisterPlatformComponents();

}  // namespace eng
