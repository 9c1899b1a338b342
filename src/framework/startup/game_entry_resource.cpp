/*
 * Queues completion callbacks and runs them from Update on a later frame, once the package folder
 * has been found. After one success the folder is not checked again.
 */
#include "framework/startup/game_entry_resource.hpp"

#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/paths.hpp"

namespace GF {

void ResourceComponent::InitResources(std::function<void()> onComplete) {
  if (!onComplete) return;
  waiting_.push_back(std::move(onComplete));
  requestFrame_ = eng::Time::frameCount();
}

void ResourceComponent::Update() {
  if (waiting_.empty() || eng::Time::frameCount() <= requestFrame_) return;
  if (!initialized_) {
    std::error_code ec;
    auto dir = eng::Paths::ContentDir();
    if (!std::filesystem::is_directory(dir, ec)) {
      std::string error = "Init resources failure, the package folder '" + dir.string() + "' does not exist.";
      // The check repeats every frame while callbacks wait, so the same message is logged only
      // once.
      if (error != lastError_) eng::Log::Error(error);
      lastError_ = error;
      return;
    }
    initialized_ = true;
    lastError_.clear();
  }
  // Emptied before the calls, so a callback may ask for initialisation again without changing the
  // list being walked.
  std::vector<std::function<void()>> done = std::move(waiting_);
  waiting_.clear();
  for (auto& fn : done) fn();
}

}  // namespace GF
