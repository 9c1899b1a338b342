/*
 * Shows a world through SDL, either in a desktop window or in a surface in memory, with the same
 * Painter behind both. A DesktopWindow is opened, given a world by Attach and then driven by
 * PumpEvents and Present; until a world is attached, pointer input is dropped and nothing is
 * drawn. Mouse and finger positions pass from window coordinates to renderer pixels and through
 * the viewport to the world's screen. Resize keeps that viewport in step with the window's size.
 */
#include "frontend/desktop_window.hpp"

#include <cstring>
#include <map>

#include "engine/core/log.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/screen.hpp"
#include "frontend/painter.hpp"
#include "frontend/sdl.hpp"
#include "frontend/system_allocations.hpp"

namespace fe {
namespace {


constexpr float kPinchPerWheelNotch = 40;  // screen pixels of finger spread per notch

// SDL_image for the PNGs, started once per window or frame and stopped with it.
struct ImageLibrary {
  ImageLibrary() { IMG_Init(IMG_INIT_PNG); }
  ~ImageLibrary() { IMG_Quit(); }
};

bool NextEvent(SDL_Event& e) {
  SystemLibraryAllocations systemLibraries;  // X opens its input method on the first events
  return SDL_PollEvent(&e) != 0;
}

bool WritePng(SDL_Renderer* renderer, const SDL_Rect* area, int w, int h, const std::filesystem::path& file) {
  // The surface has the pixel format asked of the renderer, so the pixels can be read straight
  // into it.
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return false;
  bool ok = SDL_RenderReadPixels(renderer, area, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (ok) {
    std::error_code ec;
    // The error code only keeps this call from throwing. A folder that could not be made shows up
    // as a failed save just below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    ok = IMG_SavePNG(shot, file.string().c_str()) == 0;
  }
  if (!ok) eng::Log::Error("Screenshot: cannot write " + file.string() + " (" + SDL_GetError() + ")");
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace

struct DesktopWindow::Impl {
  ImageLibrary images;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Painter> painter;
  eng::World* world = nullptr;
  Viewport viewport;
  std::map<SDL_FingerID, int> fingers;  // desktop finger -> pointer index
  bool mouseDown = false;

  // Also cleans up after an Open that gave up half-way, which is why the handles are tested. The
  // painter works on the renderer and the renderer on the window, so they go in that order.
  ~Impl() {
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Other SDL subsystems may still be running for someone else; SDL as a whole stops only when
    // none is left.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // also lets go of the desktop bus
  }

  void Resize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // Before Attach there is no world to take the reference resolution from, so a fixed size
    // stands in, and the global Screen is left alone.
    viewport = Viewport::Fit(w, h, world ? eng::UiSpace::ReferenceResolution() : eng::Vec2{750, 1334});
    if (world) eng::Screen::SetSize(viewport.width, viewport.height);
  }

  // Window coordinates as the renderer's pixels (they differ on high-density screens).
  eng::Vec2 ToScreen(float x, float y) const {
    int ww = 1, wh = 1, rw = 1, rh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &rw, &rh);
    // In a 540 x 960 window with a 1080 x 1920 renderer, the point (270, 480) becomes pixel (540,
    // 960) before the viewport maps it. The max keeps a window of size zero from dividing by zero.
    return viewport.WindowToScreen({x * rw / std::max(1, ww), y * rh / std::max(1, wh)});
  }

  // Gives the lowest index not in use, where a held mouse button counts as 0. With the mouse down
  // and fingers on 1 and 3 the answer is 2.
  int FreePointer() const {
    for (int id = 0;; ++id) {
      bool used = id == 0 && mouseDown;
      for (const auto& [f, p] : fingers) used = used || p == id;
      if (!used) return id;
    }
  }
};

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
DesktopWindow::~DesktopWindow() = default;

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowOptions& options, std::string& error) {
  SystemLibraryAllocations systemLibraries;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("the video system does not start: ") + SDL_GetError();
    return nullptr;
  }
  // Made only after the subsystems have started, since its destructor stops them again. From here
  // on each early return cleans up through it.
  auto impl = std::make_unique<Impl>();
  // Fingers are read as fingers; the desktop's mouse copies of them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The reverse direction: a mouse must not arrive a second time as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    error = std::string("the window cannot be created: ") + SDL_GetError();
    return nullptr;
  }
  impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  // Without a usable graphics driver the software renderer still gives a picture, only more
  // slowly.
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    error = std::string("the window has no renderer: ") + SDL_GetError();
    return nullptr;
  }
  impl->painter = std::make_unique<Painter>(impl->renderer);
  impl->Resize();
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

void DesktopWindow::Attach(eng::World& world) {
  // Kept as a plain pointer, so the world has to outlive its use by this window. It is set before
  // Resize, which then fits to the world's reference resolution and sets the Screen size.
  impl_->world = &world;
  impl_->Resize();
}

// Empties the queue even after a close event. The result covers this call alone and is not
// remembered, so the caller must act on the first false.
bool DesktopWindow::PumpEvents() {
  Impl& m = *impl_;
  eng::InputSystem* input = m.world ? &m.world->Service<eng::InputSystem>() : nullptr;
  bool open = true;
  SDL_Event e;
  while (NextEvent(e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.Resize();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocusChanged) onFocusChanged(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocusChanged) onFocusChanged(true);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // The mouseDown flag keeps presses and releases paired: a second press without a release
        // is ignored, and so is a release whose press was never passed on. The mouse is pointer 0
        // throughout.
        if (input && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !m.mouseDown) {
          m.mouseDown = true;
          input->PointerDown(m.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
        }
        break;
      case SDL_MOUSEMOTION:
        // Only moves with the button held drag: the pointer crossing into the window does not.
        if (input && m.mouseDown && (e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
          input->PointerMove(m.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0);
        break;
      case SDL_MOUSEBUTTONUP:
        if (input && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && m.mouseDown) {
          m.mouseDown = false;
          input->PointerUp(m.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
        }
        break;
      case SDL_MOUSEWHEEL:
        // SDL reports a flipped wheel with its sign reversed, so it is turned back. One notch
        // gives 40, half a notch on a precise wheel 20, and one flipped notch -40.
        if (input) input->Pinch((e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1) * e.wheel.preciseY * kPinchPerWheelNotch);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!input) break;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m.window, &ww, &wh);
        // SDL gives finger positions as fractions of the window: 0.5 across a width of 540 is 270,
        // which ToScreen then treats like a mouse position.
        const eng::Vec2 at = m.ToScreen(e.tfinger.x * ww, e.tfinger.y * wh);
        auto it = m.fingers.find(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          if (it != m.fingers.end()) break;
          // The index is chosen before the map gets its entry; a new entry starts at 0 and would
          // make pointer 0 look taken.
          const int id = m.FreePointer();
          m.fingers[e.tfinger.fingerId] = id;
          input->PointerDown(at, id);
        } else if (it != m.fingers.end()) {
          if (e.type == SDL_FINGERMOTION) {
            input->PointerMove(at, it->second);
          } else {
            // The index is read before the erase, which invalidates the iterator. Once erased, it
            // is free for the next finger.
            input->PointerUp(at, it->second);
            m.fingers.erase(it);
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return open;
}

void DesktopWindow::Present() {
  if (!impl_->world) return;
  impl_->painter->Draw(*impl_->world, impl_->viewport);
  // Opened after the painter is done, so its scope covers the present call alone.
  SystemLibraryAllocations systemLibraries;
  SDL_RenderPresent(impl_->renderer);
}

bool DesktopWindow::SaveScreenshot(const std::filesystem::path& file) {
  Impl& m = *impl_;
  if (!m.world) return false;
  // The back buffer is undefined after a present: draw the same frame again and read it.
  m.painter->Draw(*m.world, m.viewport);
  int w = 0, h = 0;
  // Measured in renderer pixels and not window coordinates, so on a high-density screen the
  // picture has the full resolution. It includes the letterbox bars.
  SDL_GetRendererOutputSize(m.renderer, &w, &h);
  return WritePng(m.renderer, nullptr, w, h, file);
}

Viewport DesktopWindow::CurrentViewport() const { return impl_->viewport; }
int DesktopWindow::TextRenders() const { return impl_->painter->Texts().RenderCount(); }

struct OffscreenFrame::Impl {
  ImageLibrary images;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Painter> painter;
  Viewport viewport;
  ~Impl() {
    // The software renderer draws into the surface, so the surface goes last.
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

OffscreenFrame::OffscreenFrame(int width, int height) : impl_(std::make_unique<Impl>()) {
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  // Also reached when the surface could not be made, as the renderer is then still null. The
  // painter stays null too, which is what Ok, Draw and the counters test.
  if (!impl_->renderer) {
    eng::Log::Error(std::string("Offscreen frame: no software renderer (") + SDL_GetError() + ")");
    return;
  }
  impl_->painter = std::make_unique<Painter>(impl_->renderer);
  impl_->viewport = Viewport::Fit(width, height, {750, 1334});
}

OffscreenFrame::~OffscreenFrame() = default;
bool OffscreenFrame::Ok() const { return impl_->painter != nullptr; }

void OffscreenFrame::Attach(eng::World& world) {
  if (!impl_->surface) return;
  // The size comes from the surface, which never changes, so one call is enough. The Screen size
  // is global, and the frame attached last decides it.
  impl_->viewport = Viewport::Fit(impl_->surface->w, impl_->surface->h, eng::UiSpace::ReferenceResolution());
  eng::Screen::SetSize(impl_->viewport.width, impl_->viewport.height);
}

void OffscreenFrame::Draw(eng::World& world) {
  if (impl_->painter) impl_->painter->Draw(world, impl_->viewport);
}

uint32_t OffscreenFrame::PixelAt(int x, int y) const {
  SDL_Surface* s = impl_->surface;
  // Outside the frame the answer is 0, which a caller cannot tell from a black pixel.
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  // SDL batches its drawing; without the flush the surface could still lack the latest commands.
  SDL_RenderFlush(impl_->renderer);
  // Rows are pitch bytes apart, which can be more than width * 4. The mask at the end drops the
  // alpha, so 0xFF102030 comes back as 0x102030.
  const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
  uint32_t argb = 0;
  std::memcpy(&argb, row + x * 4, 4);
  return argb & 0xFFFFFF;
}

bool OffscreenFrame::SavePng(const std::filesystem::path& file) const {
  if (!impl_->surface) return false;
  SDL_RenderFlush(impl_->renderer);
  return IMG_SavePNG(impl_->surface, file.string().c_str()) == 0;
}

Viewport OffscreenFrame::CurrentViewport() const { return impl_->viewport; }
int OffscreenFrame::TextRenders() const { return impl_->painter ? impl_->painter->Texts().RenderCount() : 0; }
int OffscreenFrame::MissingSprites() const { return impl_->painter ? impl_->painter->Textures().MissingCount() : 0; }

}  // namespace fe
