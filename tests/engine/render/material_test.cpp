// Materials are swapped by name from the "baseasset" bundle; a missing or malformed one is
// logged once and the renderer keeps what it has. The game's own materials all read.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/material_library.hpp"
#include "render_fixture.hpp"

namespace eng::testing {
namespace {

class MaterialTest : public RenderFixture {};

TEST_F(MaterialTest, SwapByNameCopiesTheMaterialIntoThisRendererOnly) {
  ModelRenderer* a = MakeBox("A");
  ModelRenderer* b = MakeBox("B");
  EXPECT_EQ(a->material().Name(), "");
  EXPECT_EQ(a->material().color(), Color::White());

  // Both renderers take the same named material, so the writes to the first one below would show
  // in the second if they shared it.
  ASSERT_TRUE(a->SetMaterial("Blue"));
  ASSERT_TRUE(b->SetMaterial("Blue"));
  EXPECT_EQ(a->material().Name(), "Blue");
  EXPECT_EQ(a->material().color(), Color(0, 0, 1, 0.5f));
  EXPECT_EQ(a->material().GetFloat(Renderer::kAlphaRange), 1);
  EXPECT_EQ(a->material().MainTexture(), "water");
  EXPECT_EQ(a->material().MainTextureOffset(), Vec2(0, 0.25f));
  EXPECT_FALSE(a->material().HasFloat(Renderer::kFill));

  a->material().SetFloat(Renderer::kAlphaRange, 0.25f);
  a->material().SetColor(Material::kColorProperty, Color::Black());
  EXPECT_EQ(a->material().color(), Color::Black()) << "\"_Color\" is the material colour";
  EXPECT_EQ(b->material().GetFloat(Renderer::kAlphaRange), 1) << "each renderer has its own copy";
  EXPECT_EQ(b->material().color(), Color(0, 0, 1, 0.5f));

  ASSERT_TRUE(a->SetMaterial("Red"));
  EXPECT_EQ(a->material().color(), Color(1, 0, 0, 1));
  // The 0.25 written above is gone as well: a swap starts from the new definition and does not
  // merge it into the old values.
  EXPECT_FALSE(a->material().HasFloat(Renderer::kAlphaRange)) << "a swap replaces every value";
  EXPECT_EQ(a->material().GetFloat(Renderer::kFill), 360);

  // The snapshot is held by value, so swapping to Red in between leaves it untouched. Setting it
  // back restores the name and all values without a lookup by name.
  const MaterialDefinition kept = b->material().Snapshot();
  b->SetMaterial("Red");
  b->SetMaterial(kept);
  EXPECT_EQ(b->material().Name(), "Blue");
  EXPECT_EQ(b->material().Values(), kept.values);
}

TEST_F(MaterialTest, AMissingOrMalformedMaterialIsLoggedOnceAndTheCurrentOneKept) {
  const struct {
    const char* name;
    // A fragment of the expected message, which leaves out the folder the test bundle lies in.
    const char* logged;
  } cases[] = {
      {"Purple", "Material 'Purple' of bundle 'baseasset' not found"},
      {"BadColour", "BadColour.json), field 'color'"},
      {"Window", "Window.json) is not a material"},
      {"../Red", "not a plain asset name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRenderer* r = MakeBox("Piece");
    ASSERT_TRUE(r->SetMaterial("Red"));
    // Red itself has 360 here. The changed value tells a material left alone from one that was
    // read again under the same name.
    r->material().SetFloat(Renderer::kFill, 90);
    LogCapture log;
    EXPECT_FALSE(r->SetMaterial(c.name));
    // A second renderer asks for the same bad name, yet the count below stays at 1, so the failure
    // is remembered for the name and not for each renderer.
    EXPECT_FALSE(MakeBox("Another")->SetMaterial(c.name));
    EXPECT_EQ(log.Count(c.logged), 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(r->material().Name(), "Red");
    EXPECT_EQ(r->material().GetFloat(Renderer::kFill), 90) << "nothing of the current material changes";
  }
}

TEST(GameMaterials, EveryMaterialTheGameNamesReadsFromThePackage) {
  // This test runs without the fixture, so it sets the bundle root itself and has to reset the
  // shared library at its end.
  MaterialLibrary::Instance().UseBundleRoot(Paths::ContentDir() / "AssetBundle" / "Android");
  LogCapture log;
  for (const char* name : {"Default", "Normal", "Fade", "Glass", "Green", "motuoche", "motuocheFade", "M3lunzi",
                           "M3lunziFade", "zhanshipai", "zhanshipaiFade", "Ring", "Water"})
    EXPECT_TRUE(MaterialLibrary::Instance().Find(name)) << name;
  // An empty log is asked for as well, since a material could be found and still have had
  // something reported about it.
  EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
  auto green = MaterialLibrary::Instance().Find("Green");
  ASSERT_TRUE(green);
  EXPECT_EQ(green->values.floats.count(Renderer::kAlphaRange), 1u) << "the preview pulses its \"_AlphaRange\"";
  EXPECT_EQ(MaterialLibrary::Instance().Find("Ring")->values.floats.at(Renderer::kFill), 360);
  MaterialLibrary::Instance().Reset();
}

}  // namespace
}  // namespace eng::testing
