// Small services every part of the game leans on: delayed calls in real time, blocking reads
// of the read-only package folder, network reachability and vibration.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/util/package_files.hpp"
#include "engine/core/delayed_calls.hpp"
#include "engine/platform/paths.hpp"

namespace GF {

class GFUtil {
 public:
  static GFUtil& Instance();

  // Runs callback once, delay seconds of real time later, in a later frame (also at time scale
  // 0). The call keeps no link to its caller: an owner that may go first kills the handle.
  eng::DelayHandle Delay2Do(float delay, std::function<void()> callback);

  // True when the first current touch (or the pointer) is over a screen control; scene objects
  // ignore a press when it is.
  bool IsTouchedUI() const;

  // The package folder, the platform's separator, then filePath.
  std::string GetFilePathOfStreamingAssetsPath(std::string_view filePath) const;
  // The whole text of that package file; empty text after the line "error : " + full path when
  // it cannot be read.
  std::string ReadTextFromStreamAssets(std::string_view filePath) const;
  // That file parsed as a T; nothing for an unreadable, empty or malformed file.
  template <class T>
  std::optional<T> ReadFromStreamAssets(std::string_view filePath) const {
    return ReadPackageJson<T>(eng::Paths::ContentDir(), filePath);
  }

  bool IsNetworkReachability() const;
  // Vibrates for that long unless the stored "Vibrate" (default 1) is 0.
  static void Vibrate_Android(int64_t milliseconds);

 private:
  GFUtil() = default;
};

}  // namespace GF
