// The framework's resource component: resource initialisation before the first load in package
// mode. It checks the package folder on a later frame and then calls back; with the folder
// missing it reports the error and never completes, so the start-up waits.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace GF {

class ResourceComponent : public eng::Component {
 public:
  void InitResources(std::function<void()> onComplete);
  bool Initialized() const { return initialized_; }
  const std::string& LastError() const { return lastError_; }

 protected:
  void Update() override;

 private:
  std::vector<std::function<void()>> waiting_;
  int64_t requestFrame_ = 0;  // answered from the next frame on
  bool initialized_ = false;
  std::string lastError_;
};

}  // namespace GF
