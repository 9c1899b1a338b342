// What drives the frames of a run: headless, fixed steps as fast as the CPU allows; in a
// window, the desktop's events, steps of real time, drawing and pacing to the frame rate. The
// run loop (game_app.cpp) is the same for both.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.hpp"
#include "game/game_app.hpp"

namespace GF {

class FrameHost {
 public:
  virtual ~FrameHost() = default;
  virtual void Attach(eng::World& world) {}
  // The real seconds the next frame steps; none once the player closed the game.
  virtual std::optional<double> BeginFrame() = 0;
  virtual void EndFrame() {}
  // After the last frame, while the world still stands.
  virtual void Finish() {}
  virtual bool Windowed() const { return false; }
};

std::unique_ptr<FrameHost> MakeHeadlessHost(double frameSeconds);
// None, with the reason, when no window can be opened.
std::unique_ptr<FrameHost> MakeWindowHost(const GameAppOptions& options, std::string& error);

}  // namespace GF
