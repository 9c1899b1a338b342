// Material tweens end where they should, stop when their target is killed through the
// material, its renderer or its object, and die with their object.
#include "engine/render/render_tweens.hpp"

#include <functional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/tween.hpp"
#include "render_fixture.hpp"

namespace eng::testing {
namespace {

class RenderTweensTest : public RenderFixture {};

// One row of the table below: how to start the tween on a material, and what must hold halfway and
// at the end. The end is compared exactly, because the last step has to land on the target, while
// the middle allows for rounding.
struct TweenCase {
  const char* name;
  std::function<TweenHandle(Material&)> start;  // 1 s, linear
  std::function<bool(const Material&)> atEnd;
  std::function<bool(const Material&)> atHalf;
};

TEST_F(RenderTweensTest, EachShortcutReachesItsEndThroughTheMiddle) {
  const TweenCase cases[] = {
      {"colour", [](Material& m) { return RenderTweens::Color(m, {0, 0, 1, 0}, 1); },
       [](const Material& m) { return m.color() == Color(0, 0, 1, 0); },
       [](const Material& m) { return Approx(m.color().r, 0.5f) && Approx(m.color().a, 0.5f) && m.color().b == 1; }},
      {"fade", [](Material& m) { return RenderTweens::Fade(m, 0, 1); },
       [](const Material& m) { return m.color() == Color(1, 1, 1, 0); },
       [](const Material& m) { return Approx(m.color().a, 0.5f) && m.color().r == 1; }},
      {"_Fill", [](Material& m) { return RenderTweens::Float(m, Renderer::kFill, 0, 1); },
       [](const Material& m) { return m.GetFloat(Renderer::kFill) == 0; },
       [](const Material& m) { return Approx(m.GetFloat(Renderer::kFill), 180); }},
      {"emission", [](Material& m) { return RenderTweens::Emission(m, {0.5f, 0.5f, 0.5f, 1}, 1); },
       [](const Material& m) { return m.GetColor(Renderer::kEmissionColor) == Color(0.5f, 0.5f, 0.5f, 1); },
       [](const Material& m) { return Approx(m.GetColor(Renderer::kEmissionColor).g, 0.25f); }},
      {"texture offset", [](Material& m) { return RenderTweens::Offset(m, {0, 1}, 1); },
       [](const Material& m) { return m.MainTextureOffset() == Vec2(0, 1); },
       [](const Material& m) { return Approx(m.MainTextureOffset().y, 0.5f); }},
  };
  for (const TweenCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRenderer* r = MakeBox("Piece");
    Material& m = r->material();
    // The tweens start from the value they find, so the start is fixed here: 360 down to 0 passes
    // 180, and black up to 0.5 passes 0.25. The colour cases start from the white of a new box.
    m.SetFloat(Renderer::kFill, 360);
    m.SetColor(Renderer::kEmissionColor, Color::Black());
    int completes = 0;
    // Linear easing makes half the time half the way, which the middle check relies on.
    c.start(m).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    world.RunFrames(2, 0.25);
    EXPECT_TRUE(c.atHalf(m));
    // With the two frames before, this makes 1.25 s for a tween of 1 s. The frame past the end
    // shows that it completes once only and is no longer counted as active.
    world.RunFrames(3, 0.25);
    EXPECT_TRUE(c.atEnd(m));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
  }
}

TEST_F(RenderTweensTest, KillingTheMaterialItsRendererOrItsObjectStopsItsTweens) {
  const struct {
    const char* name;
    // The three ways to name the same tweens: by the material they write to, by the renderer that
    // holds it, or by the object that carries the renderer.
    std::function<const Object*(ModelRenderer&)> target;
  } cases[] = {
      {"material", [](ModelRenderer& r) { return &r.material(); }},
      {"renderer", [](ModelRenderer& r) { return &r; }},
      {"object", [](ModelRenderer& r) { return &r.gameObject(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRenderer* r = MakeBox("Piece");
    ModelRenderer* other = MakeBox("Other");
    RenderTweens::Float(r->material(), Renderer::kFill, 100, 1).SetEase(Ease::Linear);
    RenderTweens::Color(r->material(), Color::Black(), 1).SetEase(Ease::Linear);
    RenderTweens::Float(other->material(), Renderer::kFill, 100, 1).SetEase(Ease::Linear);
    world.RunFrames(1, 0.25);
    // Both tweens of this renderer are counted, whichever target is given, and the one on the
    // other renderer is not.
    EXPECT_EQ(Tweens::Kill(c.target(*r)), 2);
    // Killing leaves the values where they stand and does not jump to the end, so they are noted
    // now and compared after the time in which the tweens would have finished.
    const float fillAtKill = r->material().GetFloat(Renderer::kFill);
    const Color colourAtKill = r->material().color();
    world.RunFrames(4, 0.25);
    EXPECT_EQ(r->material().GetFloat(Renderer::kFill), fillAtKill);
    EXPECT_EQ(r->material().color(), colourAtKill);
    // One frame before the kill and four after it make 1.25 s, enough for this tween to reach 100
    // and leave no active tween behind.
    EXPECT_EQ(other->material().GetFloat(Renderer::kFill), 100) << "another renderer's tween runs on";
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
  }
}

TEST_F(RenderTweensTest, AnEndlessTweenDiesWithItsObject) {
  ModelRenderer* r = MakeBox("Piece", &world.CreateObject("Building")->transform());
  TweenHandle glow = RenderTweens::Emission(r->material(), {0.5f, 0.5f, 0.5f, 1}, 1)
                         .SetLoops(-1, LoopType::Yoyo)
                         .SetUpdate(true);
  // One endless tween has SetUpdate(true) and the other does not, so both kinds have to end with
  // the object.
  RenderTweens::Float(r->material(), Renderer::kAlphaRange, 0.5f, 1).SetLoops(-1, LoopType::Yoyo);
  world.RunFrames(3, 0.25);
  ASSERT_TRUE(glow.IsActive());
  world.Destroy(&r->transform().Parent()->gameObject());  // the parent: the renderer goes with it
  world.RunFrames(2, 0.25);                               // the sanitizer catches a write to the freed material
  EXPECT_FALSE(glow.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(RenderTweensTest, SwappingTheMaterialStopsTheTweensOfTheOldOne) {
  ModelRenderer* r = MakeBox("Piece");
  TweenHandle pulse = RenderTweens::Float(r->material(), Renderer::kAlphaRange, 0.5f, 1).SetLoops(-1, LoopType::Yoyo);
  world.RunFrames(2, 0.25);
  ASSERT_TRUE(r->SetMaterial("Blue"));
  // No frame has run since the swap, so the swap itself ends the tween.
  EXPECT_FALSE(pulse.IsActive());
  world.RunFrames(2, 0.25);
  // A pulse that was still alive would have pulled this value towards 0.5.
  EXPECT_EQ(r->material().GetFloat(Renderer::kAlphaRange), 1) << "the new material keeps its own value";
}

}  // namespace
}  // namespace eng::testing
