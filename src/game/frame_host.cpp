/*
 * Supplies the two ways to drive a run's frames. HeadlessHost hands out the same step each time
 * and leaves the rest to the base class's empty hooks. WindowHost pumps events and measures the
 * step in BeginFrame, then presents and waits in EndFrame, which relies on the start time
 * BeginFrame recorded. It also owns the window and installs the sound backend for as long as it
 * lives.
 */
#include "game/frame_host.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/platform/audio.hpp"
#include "frontend/desktop_window.hpp"
#include "frontend/sdl_audio_backend.hpp"
#include "services/app_pause.hpp"

namespace GF {
namespace {

using Clock = std::chrono::steady_clock;

class HeadlessHost : public FrameHost {
 public:
  explicit HeadlessHost(double frameSeconds) : frameSeconds_(frameSeconds) {}
  std::optional<double> BeginFrame() override { return frameSeconds_; }

 private:
  double frameSeconds_;
};

class WindowHost : public FrameHost {
 public:
  WindowHost(std::unique_ptr<fe::DesktopWindow> window, const GameAppOptions& options)
      : window_(std::move(window)), options_(options) {
    // The window's focus is the app's foreground: losing it pauses (and saves) as a phone would.
    window_->onFocusChanged = [](bool focused) { AppPause::Notify(!focused); };
    std::string error;
    if (auto audio = fe::SdlAudioBackend::Open(error))
      eng::Audio::Install(std::move(audio));
    else
      eng::Log::Warning("No sound: " + error);
  }
  // The body runs before window_ is destroyed, so sound is taken down while the window still
  // exists.
  ~WindowHost() override { eng::Audio::Install(nullptr); }  // back to the silent backend

  void Attach(eng::World& world) override { window_->Attach(world); }

  std::optional<double> BeginFrame() override {
    if (!window_->PumpEvents()) return std::nullopt;
    const auto now = Clock::now();
    // A stall (a dragged window, a debugger) is not played back as one huge step.
    const double dt = started_ ? std::clamp(std::chrono::duration<double>(now - frameStart_).count(), 0.0, 0.25)
                               : 1.0 / options_.targetFps;
    // The first frame has no earlier start to measure from and takes one nominal step instead,
    // 1/30 s at 30 frames per second.
    started_ = true;
    frameStart_ = now;
    return dt;
  }

  void EndFrame() override {
    window_->Present();
    const auto next = frameStart_ + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(1.0 / options_.targetFps));
    // The deadline counts from the start of the frame, so work is part of the budget: at 30 fps a
    // frame that took 20 ms sleeps about 13 ms, and one that overran does not sleep.
    std::this_thread::sleep_until(next);
  }

  void Finish() override {
    if (!options_.screenshot.empty() && window_->SaveScreenshot(options_.screenshot))
      eng::Log::Info("Screenshot written to " + options_.screenshot.string());
  }

  bool Windowed() const override { return true; }

 private:
  std::unique_ptr<fe::DesktopWindow> window_;
  GameAppOptions options_;
  bool started_ = false;
  Clock::time_point frameStart_;
};

}  // namespace

std::unique_ptr<FrameHost> MakeHeadlessHost(double frameSeconds) { return std::make_unique<HeadlessHost>(frameSeconds); }

std::unique_ptr<FrameHost> MakeWindowHost(const GameAppOptions& options, std::string& error) {
  fe::WindowOptions w;
  w.width = options.windowWidth;
  w.height = options.windowHeight;
  auto window = fe::DesktopWindow::Open(w, error);
  if (!window) return nullptr;
  return std::make_unique<WindowHost>(std::move(window), options);
}

}  // namespace GF
