/*
 * Follows the scene events of one owner, matched by the user data sent with the request. Success
 * sets a flag for the owner to poll, while failure, progress and dependency events are only
 * logged. Neither Start nor Stop resets that flag.
 */
#include "framework/startup/procedure_scene_watch.hpp"

#include <cstdio>

#include "engine/core/log.hpp"
#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_scene.hpp"
#include "framework/startup/procedure_user_data.hpp"

namespace GF {

void ProcedureSceneWatch::Start() {
  // Keeps a repeated Start from handling each event twice.
  Stop();
  EventComponent* events = GameEntry::Event();
  if (!events) {
    eng::Log::Error("No event component: scene loads cannot be followed.");
    return;
  }
  const ProcedureBase* owner = &owner_;
  // This handler writes to the watch through the captured pointer, so the subscription must end
  // before the watch is destroyed.
  tokens_.push_back(events->Subscribe<LoadSceneSuccessEventArgs>([this, owner](const LoadSceneSuccessEventArgs& e) {
    if (!IsProcedureUserData(e.userData, owner)) return;
    eng::Log::Info("Load scene '" + e.sceneAssetName + "' OK.");
    loaded_ = true;
  }));
  tokens_.push_back(events->Subscribe<LoadSceneFailureEventArgs>([owner](const LoadSceneFailureEventArgs& e) {
    if (!IsProcedureUserData(e.userData, owner)) return;
    eng::Log::Error("Load scene '" + e.sceneAssetName + "' failure, error message '" + e.errorMessage + "'.");
  }));
  tokens_.push_back(events->Subscribe<LoadSceneUpdateEventArgs>([owner](const LoadSceneUpdateEventArgs& e) {
    if (!IsProcedureUserData(e.userData, owner)) return;
    char percent[32];
    // A progress of 0.5 prints as "50.00%"; snprintf cuts longer text to the buffer.
    std::snprintf(percent, sizeof percent, "%.2f%%", static_cast<double>(e.progress) * 100.0);
    eng::Log::Info("Load scene '" + e.sceneAssetName + "' update, progress '" + percent + "'.");
  }));
  tokens_.push_back(
      events->Subscribe<LoadSceneDependencyAssetEventArgs>([owner](const LoadSceneDependencyAssetEventArgs& e) {
        if (!IsProcedureUserData(e.userData, owner)) return;
        eng::Log::Info("Load scene '" + e.sceneAssetName + "' dependency asset '" + e.dependencyAssetName +
                       "', count '" + std::to_string(e.loadedCount) + "/" + std::to_string(e.totalCount) + "'.");
      }));
}

void ProcedureSceneWatch::Stop() {
  if (EventComponent* events = GameEntry::Event())
    for (auto token : tokens_) events->Unsubscribe(token);
  // Cleared even without an event component, so a later Stop does not use old tokens.
  tokens_.clear();
}

}  // namespace GF
