// The registry lists exactly the renderers enabled on active objects, through activation,
// enabling, parenting and destruction, so the front end never meets a hidden or freed one.
#include "engine/render/visual_registry.hpp"

#include <algorithm>
#include <set>

#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "render_fixture.hpp"

namespace eng::testing {
namespace {

class VisualRegistryTest : public RenderFixture {
 public:
  std::set<const Renderer*> Listed() {
    // The set makes comparisons independent of the registry's order but would hide a renderer
    // listed twice, so the sizes are compared first. The result is a copy and does not follow
    // later changes.
    const auto& all = VisualRegistry::Of(world).All();
    EXPECT_EQ(std::set<const Renderer*>(all.begin(), all.end()).size(), all.size()) << "each once";
    return {all.begin(), all.end()};
  }
};

TEST_F(VisualRegistryTest, FollowsActiveStateEnabledFlagAndParents) {
  GameObject* building = world.CreateObject("Building");
  ModelRenderer* house = MakeBox("House", &building->transform());
  auto* sign = GameObject::Create("Sign", &building->transform())->AddComponent<SpriteRenderer>();
  auto* label = GameObject::Create("Label")->AddComponent<TextMesh>();
  EXPECT_EQ(Listed(), (std::set<const Renderer*>{house, sign, label}));
  EXPECT_EQ(VisualRegistry::Of(world).Count(RenderKind::Sprite), 1u);

  building->SetActive(false);
  EXPECT_EQ(Listed(), (std::set<const Renderer*>{label})) << "a parent switched off hides its children";
  // Disabled while its parent is inactive, so nothing changes in the list yet. The flag has to be
  // respected when the parent comes back.
  house->SetEnabled(false);
  building->SetActive(true);
  EXPECT_EQ(Listed(), (std::set<const Renderer*>{sign, label})) << "a disabled renderer stays out";
  house->SetEnabled(true);
  // The second call is deliberate: enabling what is already enabled must not list it again, which
  // Listed checks.
  house->SetEnabled(true);
  EXPECT_EQ(Listed(), (std::set<const Renderer*>{house, sign, label}));

  // The label was outside the building and stayed listed when that was switched off. Once moved
  // below it, it has to follow the building's state like the others.
  label->transform().SetParent(&building->transform());
  building->SetActive(false);
  EXPECT_TRUE(Listed().empty());
  for (const Renderer* r : {static_cast<const Renderer*>(house), static_cast<const Renderer*>(sign)})
    EXPECT_FALSE(VisualRegistry::Of(world).Contains(*r));
}

TEST_F(VisualRegistryTest, ADestroyedRendererLeavesAtTheEndOfItsFrame) {
  ModelRenderer* a = MakeBox("A");
  ModelRenderer* b = MakeBox("B");
  ModelRenderer* c = MakeBox("C");
  // Destruction is put off to the end of the frame, so pointers taken earlier in the frame remain
  // usable.
  world.Destroy(&a->gameObject());
  EXPECT_EQ(Listed().size(), 3u) << "still valid until the frame ends";
  world.RunFrames(1);
  EXPECT_EQ(Listed(), (std::set<const Renderer*>{b, c}));
  world.Destroy(c);  // the component alone
  world.RunFrames(1);
  EXPECT_EQ(Listed(), (std::set<const Renderer*>{b}));
  // Destroying the component C by itself must not touch the renderer of another object.
  EXPECT_NE(b->gameObject().GetComponent<ModelRenderer>(), nullptr);
}

TEST_F(VisualRegistryTest, TemplatesAddTheirRenderersOnlyWhenActive) {
  TemplateError err;
  auto tpl = Template::Parse(R"({"name": "Piece", "children": [
      {"name": "Lv1", "components": [{"type": "ModelRenderer", "shape": "Box"}]},
      {"name": "Lv2", "active": false, "components": [{"type": "ModelRenderer", "shape": "Box", "trimColor": "#ffd700"}]},
      {"name": "Off", "components": [{"type": "ModelRenderer", "shape": "Box", "enabled": false}]}]})",
                             "piece.json", &err);
  ASSERT_TRUE(tpl) << err.What();
  GameObject* piece = Instantiate(*tpl, nullptr, &err);
  ASSERT_TRUE(piece) << err.What();
  auto listed = Listed();
  // Lv2 is left out because its object is inactive, and Off because its renderer is disabled
  // although its object is active.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ((*listed.begin())->gameObject().Name(), "Lv1");
  piece->transform().Find("Lv1")->gameObject().SetActive(false);
  // Find also reaches inactive children, which is how a hidden level can be switched on. The list
  // has to be fetched again afterwards, as the earlier one is a copy.
  piece->transform().Find("Lv2")->gameObject().SetActive(true);
  listed = Listed();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ((*listed.begin())->gameObject().Name(), "Lv2");
}

}  // namespace
}  // namespace eng::testing
