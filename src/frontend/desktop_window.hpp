// The game in a desktop window: a resizable portrait window whose letterboxed middle shows the
// 750 x 1334 UI space, the desktop's mouse, fingers and wheel fed to the world's input, and
// each frame of the world drawn into it. No SDL type shows here, so the game's code that opens
// it stays unaware of SDL.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.hpp"
#include "frontend/viewport.hpp"

namespace fe {

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Driving School";
};

class DesktopWindow {
 public:
  // None, with the reason in error, when there is no display or the window cannot be made.
  static std::unique_ptr<DesktopWindow> Open(const WindowOptions& options, std::string& error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // The world whose input and screen the window drives and which it draws.
  void Attach(eng::World& world);
  // Reads the desktop's events into the world's input; false once the window was closed.
  bool PumpEvents();
  // Draws the attached world and shows it.
  void Present();
  // The last frame drawn, as a PNG; false (logged) when it cannot be written.
  bool SaveScreenshot(const std::filesystem::path& file);

  // The window losing (false) and regaining (true) the focus.
  std::function<void(bool focused)> onFocusChanged;

  Viewport CurrentViewport() const;
  // Texts rendered so far (an unchanged text is rendered once).
  int TextRenders() const;

 private:
  struct Impl;
  explicit DesktopWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A frame drawn off screen by the software renderer into memory: the benchmarks' and the
// drawing tests' window.
class OffscreenFrame {
 public:
  OffscreenFrame(int width, int height);
  ~OffscreenFrame();
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;

  bool Ok() const;
  // Sets the world's screen to the letterboxed viewport of this frame.
  void Attach(eng::World& world);
  void Draw(eng::World& world);
  // 0xRRGGBB of a pixel (top-left origin).
  uint32_t PixelAt(int x, int y) const;
  bool SavePng(const std::filesystem::path& file) const;
  Viewport CurrentViewport() const;
  int TextRenders() const;
  int MissingSprites() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fe
