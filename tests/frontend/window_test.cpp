// The real desktop window (run under xvfb-run in scripts/test): the game starts in it and draws
// the loading window, and desktop events pushed through SDL reach the widgets.
#include <gtest/gtest.h>

// Before the widget fixture, whose eng::testing would hide ::testing inside it.
#include "support/temp_folder.hpp"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/game_object.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/model_renderer.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_fixture.hpp"
#include "frontend/desktop_window.hpp"
#include "frontend/sdl.hpp"
#include "game/game_app.hpp"
#include "simulation/camera/camera_control.hpp"

namespace fe::test {
namespace {

using eng::Vec2;

// Tests the desktop window in two ways. The first tests run the whole game for a few seconds, with
// a hook that notes the state of the world on each frame; what it noted last is compared with the
// screenshot or with earlier values. The others open a window on a small scene of widgets and push
// SDL events into the queue, which take effect when the next frame pumps them. Without a display
// the tests are skipped.
bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  // An empty DISPLAY counts as no display, like a missing one.
  return d && *d;
}

// Returns the colour as 0xRRGGBB whatever the surface's own format is. A point outside the picture
// gives 0, which reads as black and not as an error.
uint32_t PixelOf(SDL_Surface* s, Vec2 at) {
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  Uint8 r = 0, g = 0, b = 0;
  Uint32 raw = 0;
  // Rows are found by the pitch, as they may be padded. Only the pixel's own bytes are copied,
  // since a PNG may load with 3 bytes per pixel and reading 4 could run past the end.
  std::memcpy(&raw, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 8) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

// Inactive objects are passed over, so null can also mean hidden. The tests below use that to see
// whether the loading window is still up.
eng::GameObject* FindNamed(eng::World& world, const std::string& name) {
  for (const auto& go : world.Objects())
    if (go->Name() == name && go->ActiveInHierarchy()) return go.get();
  return nullptr;
}

// A windowed run of the whole game on a fresh data folder, with a screenshot of its last frame.
GF::GameAppOptions WindowRun(const eng::test::TempFolder& folder, double seconds) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  GF::GameAppOptions options;
  options.window = true;
  // The paths lie inside the temporary folder, so the caller has to keep that folder alive until
  // the run is over and the screenshot is read.
  options.dataDir = folder.path() / "data";
  options.contentDir = GAME_CONTENT_DIR;
  options.seconds = seconds;
  options.screenshot = folder.path() / "shot.png";
  options.print = [](const std::string&) {};
  return options;
}

TEST(GameWindowTest, TheGameStartsInAWindowAndDrawsTheLoadingWindow) {
  if (!HasDisplay()) GTEST_SKIP() << "no display: scripts/test runs this under xvfb-run";
  eng::test::TempFolder folder;
  // The run is kept short to end while the progress bar is only partly filled.
  GF::GameAppOptions options = WindowRun(folder, 0.2);
  float fill = -1, scale = 1;
  eng::UiRect bar, label;
  std::string labelText;
  // Each frame overwrites these values, so after the run they describe the last frame, the one in
  // the screenshot.
  options.onFrame = [&](eng::World& world) {
    scale = eng::UiSpace::ScaleFactor();
    if (auto* go = FindNamed(world, "imgProgress")) {
      fill = go->GetComponent<eng::Image>()->FillAmount();
      bar = go->GetComponent<eng::RectTransform>()->WorldBounds();
    }
    if (auto* go = FindNamed(world, "txtLoading")) {
      label = go->GetComponent<eng::RectTransform>()->WorldBounds();
      labelText = go->GetComponent<eng::Text>()->text;
    }
  };
  GF::GameAppResult result = GF::RunGame(options);
  ASSERT_EQ(result.exitCode, GF::GameAppResult::kOk);
  EXPECT_TRUE(result.windowed);
  EXPECT_TRUE(result.reachedGameMain);
  // The bar must be neither empty nor full, or there would be no edge with a filled and an empty
  // side to sample.
  ASSERT_GT(fill, 0.02f) << "the bar is filling at the end of the run";
  ASSERT_LT(fill, 0.98f);

  SDL_Surface* shot = IMG_Load(options.screenshot.string().c_str());
  ASSERT_TRUE(shot) << IMG_GetError();
  EXPECT_EQ(shot->w, 540);
  EXPECT_EQ(shot->h, 960);
  // The viewport is worked out again from the picture's size, because the game has already ended
  // when the picture is examined.
  const Viewport view = Viewport::Fit(shot->w, shot->h, {750, 1334});
  auto px = [&](Vec2 ui) { return PixelOf(shot, view.UiToWindow(ui, scale)); };
  const float y = bar.y + bar.height * 0.1f;  // below the percentage label
  // With a bar 400 units wide and a fill of 0.25, the edge would lie 100 units from its left end.
  const float edge = bar.x + bar.width * fill;
  const uint32_t yellow = 0xFFD24A, dark = 0x1B3D5C;
  // The samples keep a distance of 4 / scale from the bar's ends and from the fill's edge, so that
  // a blended border pixel does not decide the result.
  EXPECT_TRUE(Near(px({bar.x + 4 / scale, y}), yellow));
  EXPECT_TRUE(Near(px({edge - 4 / scale, y}), yellow)) << "filled up to " << fill;
  EXPECT_TRUE(Near(px({edge + 4 / scale, y}), dark)) << "empty beyond " << fill;
  EXPECT_TRUE(Near(px({bar.x + bar.width - 4 / scale, y}), dark));

  EXPECT_EQ(labelText, "正在加载中……");
  int glyphPixels = 0;
  // Walks over the label's rectangle in steps of 1 / scale and counts pixels that are close to
  // white.
  for (float x = label.x; x < label.x + label.width; x += 1 / scale)
    for (float ly = label.y; ly < label.y + label.height; ly += 1 / scale)
      if (Near(px({x, ly}), 0xFFFFFF, 40)) ++glyphPixels;
  EXPECT_GT(glyphPixels, 80) << "the Chinese label is drawn inside its rectangle";
  SDL_FreeSurface(shot);
}

// Once the loading window has gone, the map camera's view: the red gate pillar's yellow top is
// drawn where the camera projects it, and not beside it.
TEST(GameWindowTest, TheMapIsDrawnWhereTheCameraProjectsIt) {
  if (!HasDisplay()) GTEST_SKIP() << "no display: scripts/test runs this under xvfb-run";
  eng::test::TempFolder folder;
  // The bar runs fifteen times faster once the map is up, then the loading window closes.
  GF::GameAppOptions options = WindowRun(folder, 4);
  eng::Vec3 pillarTop{}, beside{};
  bool loadingOpen = true, seen = false;
  options.onFrame = [&](eng::World& world) {
    eng::Camera* camera = eng::Camera::Main();
    eng::GameObject* pillar = FindNamed(world, "damen_zuo");
    // Frames before the map is up are ignored. If it never comes up, seen stays false and the test
    // fails there instead of comparing zero points.
    if (!camera || !pillar) return;
    const eng::Vec3 at = pillar->transform().Position();
    const float height = pillar->GetComponent<eng::ModelRenderer>()->shape.size.y;
    // The pillar's position is at its foot, so its height is added to reach the top. The second
    // point is equally high but 3 units to the side.
    pillarTop = camera->WorldToScreenPoint({at.x, at.y + height, at.z});
    beside = camera->WorldToScreenPoint({at.x - 3, at.y + height, at.z});
    // Written anew on each frame, so it ends as the state in the screenshot. With the loading
    // window still open the pixels would say nothing about the map.
    loadingOpen = FindNamed(world, "imgProgress") != nullptr;
    seen = true;
  };
  GF::GameAppResult result = GF::RunGame(options);
  ASSERT_EQ(result.exitCode, GF::GameAppResult::kOk);
  ASSERT_TRUE(seen) << "the map has a main camera and the gate";
  ASSERT_FALSE(loadingOpen) << "the loading window still covers the map";

  SDL_Surface* shot = IMG_Load(options.screenshot.string().c_str());
  ASSERT_TRUE(shot) << IMG_GetError();
  const Viewport view = Viewport::Fit(shot->w, shot->h, {750, 1334});
  auto px = [&](eng::Vec3 screen) {
    // Camera points count y from the bottom and picture rows count from the top. In a view 960
    // high that starts at row 0, a y of 200 is row 760.
    return PixelOf(shot, {view.x + screen.x, view.y + view.height - screen.y});
  };
  const uint32_t top = px(pillarTop), aside = px(beside);
  // Adds up the differences of the three channels, from 0 for equal colours to 765 for black
  // against white.
  auto distance = [](uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return d;
  };
  const uint32_t roof = 0xF1C40F;
  // The first limit leaves room for shading on the pillar's top, and the gap up to the second
  // keeps a doubtful colour from passing both checks.
  EXPECT_LT(distance(top, roof), 120) << std::hex << top << " where the pillar's top is";
  EXPECT_GT(distance(aside, roof), 200) << std::hex << aside << " beside the pillar";
  SDL_FreeSurface(shot);
}

// A person drags the map with the mouse and zooms it with the wheel; the last frame shows the
// map where the drag left it (set GAME_TEST_SHOT_DIR to keep the picture).
TEST(GameWindowTest, TheMapFollowsAMouseDragAndTheWheel) {
  if (!HasDisplay()) GTEST_SKIP() << "no display: scripts/test runs this under xvfb-run";
  eng::test::TempFolder folder;
  GF::GameAppOptions options = WindowRun(folder, 5);
  eng::Vec3 before{}, after{};
  float sizeBefore = 0, sizeAfter = 0, sizeZoomed = 0;
  // Counts only frames in which the map can be used, so the script below starts at 0 however long
  // loading takes.
  int frame = -1;
  // Puts the event in SDL's own queue, so it takes the same way through the window as real input
  // and is seen on a later frame.
  auto push = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  };
  options.onFrame = [&](eng::World& world) {
    GF::CameraControl* rig = GF::CameraControl::Instance;
    if (!rig || !rig->mainCamera() || FindNamed(world, "imgProgress")) return;  // the loading window is up
    ++frame;
    if (frame == 0) {
      // The position and the zoom are noted before the button goes down, as the starting point for
      // the comparisons.
      before = rig->transform().Position();
      sizeBefore = rig->mainCamera()->orthographicSize;
      push(SDL_MOUSEBUTTONDOWN, 270, 700);
    } else if (frame <= 10) {
      // Ten moves of 25 pixels go from 675 up to 450, and the button is released at that same
      // place. Window rows grow downwards, so a falling y is a drag upwards.
      push(SDL_MOUSEMOTION, 270, 700 - 25 * frame);
    } else if (frame == 11) {
      push(SDL_MOUSEBUTTONUP, 270, 450);
    } else if (frame == 13) {
      // Read two frames after the release was pushed, so the whole drag has been handled, and
      // before the wheel is turned, so that the two effects stay apart.
      after = rig->transform().Position();
      sizeAfter = rig->mainCamera()->orthographicSize;
      SDL_Event wheel{};
      wheel.type = SDL_MOUSEWHEEL;
      wheel.wheel.y = 2;
      wheel.wheel.preciseY = 2;
      SDL_PushEvent(&wheel);
    } else if (frame == 15) {
      sizeZoomed = rig->mainCamera()->orthographicSize;
    }
  };
  GF::GameAppResult result = GF::RunGame(options);
  ASSERT_EQ(result.exitCode, GF::GameAppResult::kOk);
  // If the run ended earlier, sizeZoomed would still be 0 and the zoom check below would pass
  // without any zoom.
  ASSERT_GT(frame, 15) << "the map was playing for long enough";
  EXPECT_NEAR(after.x, before.x, 0.05) << "a vertical drag keeps x";
  EXPECT_LT(after.z, before.z - 5) << "dragging up moves the view up the map";
  EXPECT_FLOAT_EQ(sizeAfter, sizeBefore) << "a drag does not zoom";
  EXPECT_LT(sizeZoomed, sizeAfter - 1) << "the wheel zooms in";
  if (const char* keep = std::getenv("GAME_TEST_SHOT_DIR"))
    std::filesystem::copy_file(options.screenshot, std::filesystem::path(keep) / "map_drag.png",
                               std::filesystem::copy_options::overwrite_existing);
}

class WindowInputTest : public eng::testing::UiFixture {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test has to check for the
    // window itself.
    if (!HasDisplay()) GTEST_SKIP() << "no display: scripts/test runs this under xvfb-run";
    std::string error;
    window = DesktopWindow::Open({}, error);
    ASSERT_TRUE(window) << error;
    window->Attach(world);
    canvas = MakeCanvas("Canvas");
    // One frame runs first, so events that SDL queues when a window opens are handled before those
    // of the test.
    Frame();
  }
  // The window goes before the world it is attached to, which belongs to the base class. After a
  // skipped SetUp the pointer is null and the reset does nothing.
  void TearDown() override { window.reset(); }
  void Frame() {
    // PumpEvents returns false once closing has been requested, which is a failure in any test
    // that goes on drawing.
    ASSERT_TRUE(window->PumpEvents());
    world.Step(1.0 / 30);
    window->Present();
  }
  // A point given from the screen's centre in UI units, in window pixels.
  Vec2 WindowPoint(Vec2 fromCentre) {
    return window->CurrentViewport().UiToWindow(eng::UiSpace::Size() * 0.5f + fromCentre, eng::UiSpace::ScaleFactor());
  }
  void Push(Uint32 type, Vec2 fromCentre) {
    SDL_Event e{};
    e.type = type;
    const Vec2 at = WindowPoint(fromCentre);
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(at.x);
      e.motion.y = static_cast<int>(at.y);
      // Motion events carry the held left button, as they do in a real drag.
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<int>(at.x);
      e.button.y = static_cast<int>(at.y);
    }
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on failure.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  std::unique_ptr<DesktopWindow> window;
  eng::GameObject* canvas = nullptr;
};

TEST_F(WindowInputTest, AMouseClickPressesAButton) {
  int clicks = 0;
  MakeButton("Ok", canvas, {0, 0}, {200, 100}, &clicks);
  int missed = 0;
  MakeButton("Other", canvas, {0, 300}, {200, 100}, &missed);
  Frame();
  Push(SDL_MOUSEBUTTONDOWN, {10, 5});
  // Press and release are handled in the same frame and 2 units apart, and still have to count as
  // one click.
  Push(SDL_MOUSEBUTTONUP, {12, 5});
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(missed, 0);
}

TEST_F(WindowInputTest, AMouseDragScrollsAList) {
  eng::GameObject* content = nullptr;
  auto* scroll = MakeVerticalList(canvas, {0, 0}, {400, 300}, &content);
  int rowClicks = 0;
  MakeButton("Row", content, {0, -150}, {400, 100}, &rowClicks);
  Frame();
  // A position of 1 is the top of the list.
  ASSERT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-3);
  Push(SDL_MOUSEBUTTONDOWN, {0, -100});
  Frame();
  for (int step = 1; step <= 10; ++step) {
    // Ten moves of 30 units lead from -100 to 200, with a frame after each. The 300 units are half
    // of the 600 hidden, so the position falls from 1 to 0.5.
    Push(SDL_MOUSEMOTION, {0, -100 + 30.0f * step});
    Frame();
  }
  Push(SDL_MOUSEBUTTONUP, {0, 200});
  Frame();
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5, 0.03) << "pulled up by 300 of the 600 hidden";
  // A press that turns into a drag must not also click the row.
  EXPECT_EQ(rowClicks, 0);
}

TEST_F(WindowInputTest, FocusAndClosingReachTheGame) {
  std::vector<bool> focus;
  window->onFocusChanged = [&](bool focused) { focus.push_back(focused); };
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  // The same variable can be used again because SDL_PushEvent copies the event into the queue.
  // Both changes are then reported in one frame, in the order they were pushed.
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  Frame();
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  wheel.wheel.preciseY = 1;
  SDL_PushEvent(&wheel);
  Frame();
  EXPECT_GT(world.Service<eng::InputSystem>().PinchDelta(), 0) << "the wheel is a pinch apart";
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // PumpEvents is called directly, because Frame would treat the expected false as a failure.
  EXPECT_FALSE(window->PumpEvents());
}

}  // namespace
}  // namespace fe::test
