// The widgets drawn off screen by the software renderer at 540 x 960 and read back pixel by
// pixel: fills, missing art as panels, clipping, group alpha, the scratch covering, texts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/scratch_image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_fixture.hpp"
#include "frontend/desktop_window.hpp"
#include "frontend/sdl.hpp"
#include "frontend/text_cache.hpp"

namespace fe::test {
namespace {

using eng::Color;
using eng::Vec2;

// Builds small scenes of widgets, paints them and compares chosen pixels with the expected
// colours, allowing a little difference per channel. Points are given from the screen's centre in
// UI units, with y upwards, and are turned into frame pixels through the frame's own viewport.
// Pixels show the state of the last painting, so a change to a widget has to be followed by a new
// Draw before it is checked. A second fixture works on the text cache directly and looks at text
// sizes, renders and dropped entries.
constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF;

// Compares red, green and blue one by one, so 0x808080 matches 0x7F7F7F with a difference of 1 in
// each, while one channel that is far off is enough to fail.
bool Near(uint32_t a, uint32_t b, int tolerance = 6) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

class PainterTest : public eng::testing::UiFixture {
 protected:
  PainterTest() {
    frame.Attach(world);
    canvas = MakeCanvas("Canvas");
  }
  // The pixel at a point given from the screen's centre in UI units.
  uint32_t At(Vec2 fromCentre) {
    const Vec2 ui = eng::UiSpace::Size() * 0.5f + fromCentre;
    const Vec2 px = frame.CurrentViewport().UiToWindow(ui, eng::UiSpace::ScaleFactor());
    return frame.PixelAt(static_cast<int>(px.x), static_cast<int>(px.y));
  }
  eng::Image* MakeImage(const std::string& name, Vec2 centre, Vec2 size, Color colour, eng::GameObject* parent = nullptr) {
    auto* image = MakeWidget(name, parent ? parent : canvas, centre, size)->GetComponent<eng::Image>();
    image->color = colour;
    return image;
  }
  void Draw() {
    world.Step(1.0 / 30);
    frame.Draw(world);
  }

  OffscreenFrame frame{540, 960};
  eng::GameObject* canvas = nullptr;
};

TEST_F(PainterTest, FilledImagesShowTheirPart) {
  struct Case {
    eng::FillMethod method;
    int origin;
    float amount;
    Vec2 filled, empty;  // points inside a 200 x 200 image, from its centre
  };
  // The image reaches from -100 to 100. A horizontal fill of 0.25 from the left covers -100 to
  // -50, so -80 is filled and 20 is not; from the right it covers 50 to 100. The quarter of the
  // full circle is the bottom-left one. Half of the corner fill stops at the diagonal, with (-60,
  // 80) above it and (80, -60) below.
  const Case cases[] = {
      {eng::FillMethod::Horizontal, 0, 0.25f, {-80, 0}, {20, 0}},
      {eng::FillMethod::Horizontal, 1, 0.25f, {80, 0}, {-20, 0}},
      {eng::FillMethod::Vertical, 0, 0.5f, {0, -50}, {0, 50}},
      {eng::FillMethod::Radial360, 0, 0.5f, {-50, 10}, {50, 10}},  // from the bottom, clockwise: the left half
      {eng::FillMethod::Radial360, 0, 0.25f, {-50, -40}, {-50, 40}},
      {eng::FillMethod::Radial90, 0, 0.5f, {-60, 80}, {80, -60}},  // from the bottom-left corner, up first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin);
    eng::Image* image = MakeImage("Fill", {0, 0}, {200, 200}, {1, 0, 0, 1});
    image->imageType = eng::ImageType::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    Draw();
    EXPECT_TRUE(Near(At(c.filled), kRed));
    EXPECT_FALSE(Near(At(c.empty), kRed));
    // Every case draws at the same place, so the image has to go at once or it would show through
    // the empty part of the next one.
    world.DestroyImmediate(&image->gameObject());
  }
}

TEST_F(PainterTest, AMissingSpriteIsARoundedPanelInItsColourLoggedOnce) {
  eng::Image* a = MakeImage("A", {0, 0}, {300, 200}, {0, 1, 0, 1});
  a->SetSprite({"uiatlas", "no_such_sprite"});
  // A second image with the same missing sprite, and two paintings below: the count must still be
  // 1, so it goes by sprite and not by use.
  eng::Image* b = MakeImage("B", {0, 300}, {100, 100}, {0, 1, 0, 1});
  b->SetSprite({"uiatlas", "no_such_sprite"});
  Draw();
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), 0x00FF00));
  // The panel's left edge is at -150, so this point is 10 units inside it. The corner point below
  // is only 2 units from both edges, where the rounding cuts it off.
  EXPECT_TRUE(Near(At({-140, 0}), 0x00FF00)) << "the edges are there";
  EXPECT_FALSE(Near(At({-148, -98}), 0x00FF00, 40)) << "the corners are rounded";
  EXPECT_EQ(frame.MissingSprites(), 1);
}

TEST_F(PainterTest, APictureThatDoesNotDecodeIsAPanelToo) {
  eng::Image* image = MakeImage("Broken", {0, 0}, {200, 200}, {0, 0, 1, 1});
  // Here the sprite itself is present and it is its file that cannot be read as a picture, a
  // different way to the same fallback panel.
  auto sprite = std::make_shared<eng::Sprite>();
  sprite->name = "broken";
  sprite->file = std::filesystem::path(GAME_TEST_DIR) / "not_a_picture.png";
  image->SetSprite({"uiatlas", "broken"}, sprite);
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), 0x0000FF));
  EXPECT_EQ(frame.MissingSprites(), 1);
}

TEST_F(PainterTest, AMaskClipsWhatLiesOutsideIt) {
  eng::GameObject* mask = MakeWidget("Mask", canvas, {0, 0}, {100, 100}, false);
  mask->AddComponent<eng::RectMask2D>();
  // The image is four times as wide as its mask, which spans -50 to 50 both ways: 45 is inside, 60
  // and -120 are outside though the image covers them.
  MakeImage("Big", {0, 0}, {400, 400}, {1, 0, 0, 1}, mask);
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), kRed));
  EXPECT_TRUE(Near(At({45, 45}), kRed));
  EXPECT_FALSE(Near(At({60, 0}), kRed));
  EXPECT_FALSE(Near(At({0, -120}), kRed));
}

TEST_F(PainterTest, ACanvasGroupFadesItsBranch) {
  MakeImage("Black", {0, 0}, {400, 400}, {0, 0, 0, 1});
  eng::GameObject* group = MakeWidget("Group", canvas, {0, 0}, {200, 200}, false);
  group->AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
  MakeImage("White", {0, 0}, {200, 200}, {1, 1, 1, 1}, group);
  Draw();
  // White at half alpha over black gives 255 x 0.5, about 0x80 in each channel.
  EXPECT_TRUE(Near(At({0, 0}), 0x808080, 3));
  // At 150 the point is outside the group's square but still on the black one, which the group's
  // alpha must not touch.
  EXPECT_TRUE(Near(At({150, 0}), 0x000000));
}

TEST_F(PainterTest, ErasedScratchCellsShowWhatIsBelow) {
  MakeImage("Prize", {0, 0}, {200, 200}, {1, 0, 0, 1});
  eng::GameObject* card = MakeWidget("Card", canvas, {0, 0}, {200, 200}, false);
  auto* scratch = card->AddComponent<eng::ScratchImage>();
  scratch->color = {0.5f, 0.5f, 0.5f, 1};
  // Two by two cells on a 200-unit card are 100 units wide each, with centres at -50 and 50.
  scratch->SetGrid(2, 2);
  scratch->brushRadius = 10;
  Draw();
  EXPECT_TRUE(Near(At({-50, -50}), 0x808080, 3));
  // EraseAt takes a position on the UI screen, not one relative to the card, hence the half screen
  // size that is added.
  scratch->EraseAt(eng::UiSpace::Size() * 0.5f + Vec2{-50, -50});  // the bottom-left cell's centre
  Draw();
  EXPECT_TRUE(Near(At({-50, -50}), kRed));
  // The opposite cell stays covered, as a brush of radius 10 at one cell's centre does not reach
  // it.
  EXPECT_TRUE(Near(At({50, 50}), 0x808080, 3));
}

TEST_F(PainterTest, ChineseTextIsDrawnInsideItsRectangleAndRenderedOnceWhileUnchanged) {
  MakeImage("Back", {0, 0}, {500, 200}, {0, 0, 0, 1});
  eng::GameObject* label = MakeWidget("Label", canvas, {0, 0}, {400, 80}, false);
  auto* text = label->AddComponent<eng::Text>();
  text->text = "正在<color=#ff0000ff>加载</color>中";
  text->fontSize = 48;
  text->alignment = eng::TextAnchor::MiddleCenter;
  Draw();
  int white = 0, red = 0, outside = 0;
  // The scan goes 40 units past the label's sides at -200 and 200. The black backing reaches to
  // 250, so a white or red pixel out there can only be overflowing text.
  for (int y = -40; y <= 40; y += 2)
    for (int x = -240; x <= 240; x += 2) {
      const uint32_t p = At({static_cast<float>(x), static_cast<float>(y)});
      const bool inside = std::abs(x) <= 200;
      // The wide tolerance also counts glyph pixels that are softened at their edges.
      if (Near(p, kWhite, 60)) (inside ? white : outside)++;
      if (Near(p, kRed, 60)) (inside ? red : outside)++;
    }
  EXPECT_GT(white, 40) << "glyph pixels in the text's colour";
  EXPECT_GT(red, 20) << "the tagged run in its own colour";
  EXPECT_EQ(outside, 0);
  // Taken after the first painting, so the comparisons below count only later renders.
  const int renders = frame.TextRenders();
  Draw();
  Draw();
  EXPECT_EQ(frame.TextRenders(), renders) << "an unchanged text is not rendered again";
  text->text = "完成";
  Draw();
  EXPECT_EQ(frame.TextRenders(), renders + 1);
}

class TextCacheTest : public ::testing::Test {
 protected:
  TextCacheTest() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    cache_ = std::make_unique<TextCache>(renderer_, fonts_);
  }
  ~TextCacheTest() override {
    // The order matters: the cached textures belong to the renderer and must go before it, and the
    // renderer draws into the surface, which is freed last.
    cache_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  TextKey Key(const std::string& text, int wrap = 0) {
    TextKey k;
    k.text = text;
    k.pixels = 24;
    k.wrapWidth = wrap;
    return k;
  }

  FontLibrary fonts_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextCache> cache_;
};

TEST_F(TextCacheTest, LongTextsWrapAtTheWidthChineseBetweenAnyTwoCharacters) {
  ASSERT_TRUE(fonts_.Available());
  // One unwrapped word gives the height of a single line, against which the wrapped texts are
  // measured.
  const auto* one = cache_->Get(Key("驾校"), {1, 1, 1, 1});
  const auto* latin = cache_->Get(Key("driving school lessons today", 120), {1, 1, 1, 1});
  // The text has no spaces, so it can only fit by breaking between characters.
  const auto* chinese = cache_->Get(Key("欢迎来到驾校今天开始学习驾驶", 120), {1, 1, 1, 1});
  // The three results are held together, so a later Get must not invalidate an entry handed out
  // earlier.
  ASSERT_TRUE(one && latin && chinese);
  EXPECT_GE(latin->height, 2 * one->height);
  EXPECT_LE(latin->width, 120);
  EXPECT_GE(chinese->height, 2 * one->height);
  EXPECT_LE(chinese->width, 120);
}

TEST_F(TextCacheTest, TextsUnusedForAWhileAreDropped) {
  cache_->keepFrames = 3;
  cache_->Get(Key("a"), {1, 1, 1, 1});
  // "a" is never asked for again and goes unused for longer than the 3 frames allowed, while
  // "kept" is renewed before each frame ends.
  for (int i = 0; i < 5; ++i) {
    cache_->Get(Key("kept"), {1, 1, 1, 1});
    cache_->EndFrame();
  }
  EXPECT_EQ(cache_->Size(), 1u);
  // One render for each text: the repeated requests for "kept" were served from the cache.
  EXPECT_EQ(cache_->RenderCount(), 2);
}

}  // namespace
}  // namespace fe::test
