// Every world visual reads its fields from a template, and a malformed field is reported with
// the file, the object and the field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/platform/audio_listener.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/render/particle_system_marker.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/trail_marker.hpp"
#include "render_fixture.hpp"

namespace eng::testing {
namespace {

class TemplateFieldsTest : public RenderFixture {
 public:
  // The base fixture registers the render components only; the audio listener in the table below
  // belongs to the platform ones.
  TemplateFieldsTest() { RegisterPlatformComponents(); }

  // One object carrying one component of the given JSON.
  GameObject* Make(const std::string& component, TemplateError* error = nullptr) {
    // Stands in when the caller passes no error, so that parsing and instantiating can both report
    // through a valid pointer.
    TemplateError local;
    TemplateError* err = error ? error : &local;
    // The component text is pasted in as it is, so it must be one complete JSON object. The object
    // name and file name given here are the ones the test of malformed fields expects back.
    auto tpl = Template::Parse(R"({"name": "Thing", "components": [)" + component + "]}", "thing.json", err);
    // Null means that either stage failed: the parse here or the instantiation below.
    if (!tpl) return nullptr;
    return Instantiate(*tpl, nullptr, err);
  }
};

TEST_F(TemplateFieldsTest, EachComponentReadsItsFields) {
  const struct {
    const char* name;
    const char* json;
    // Runs on the finished object. An ASSERT inside it leaves only this function, so the remaining
    // rows are still tried.
    std::function<void(GameObject&)> check;
  } cases[] = {
      {"box with roof and trim",
       R"({"type": "ModelRenderer", "shape": "Box", "size": [4, 3, 2], "color": "#808080", "roofColor": [1, 0, 0],
           "trimColor": "#ffd700", "trimThickness": 0.2, "trimAt": 0.5, "trimBands": 3, "sortingOrder": 2,
           "material": {"name": "Red", "floats": {"_Fill": 90}, "colors": {"_EmissionColor": "#ffffff"}}})",
       [](GameObject& go) {
         auto* r = go.GetComponent<ModelRenderer>();
         ASSERT_TRUE(r);
         EXPECT_EQ(r->Kind(), RenderKind::Model);
         EXPECT_EQ(r->shape.kind, ShapeKind::Box);
         EXPECT_EQ(r->shape.size, Vec3(4, 3, 2));
         // A box takes its height from the middle value of its size.
         EXPECT_EQ(r->shape.Height(), 3);
         // Each pair of hex digits is one channel out of 255: 80 is 128. A colour without an alpha
         // part is opaque.
         EXPECT_EQ(r->shape.color, Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
         EXPECT_EQ(r->shape.roofColor, Color(1, 0, 0, 1));
         ASSERT_TRUE(r->shape.trim);
         // The template spreads the trim over four fields, which end up in one optional value:
         // colour, thickness, place and number of bands. In the colour, d7 is 215.
         EXPECT_EQ(*r->shape.trim, (Trim{Color(1, 215 / 255.0f, 0, 1), 0.2f, 0.5f, 3}));
         EXPECT_EQ(r->sortingOrder, 2);
         EXPECT_EQ(r->material().Name(), "Red");
         // The shape's colour and the material's colour are separate: the grey above stays in the
         // shape and does not tint the material.
         EXPECT_EQ(r->material().color(), Color(1, 0, 0, 1)) << "from the named material";
         // The named material is applied first and the values beside the name go over it, so Red's
         // own 360 gives way to 90.
         EXPECT_EQ(r->material().GetFloat(Renderer::kFill), 90) << "the template's value over it";
         EXPECT_EQ(r->material().GetColor(Renderer::kEmissionColor), Color::White());
       }},
      {"cylinder", R"({"type": "ModelRenderer", "shape": "Cylinder", "radius": 0.25, "height": 2, "color": [0, 1, 0], "material": "Blue"})",
       [](GameObject& go) {
         auto* r = go.GetComponent<ModelRenderer>();
         EXPECT_EQ(r->shape.kind, ShapeKind::Cylinder);
         EXPECT_EQ(r->shape.radius, 0.25f);
         EXPECT_EQ(r->shape.height, 2);
         EXPECT_EQ(r->shape.color, Color(0, 1, 0, 1));
         // Roof and trim are optional and stay unset when the template does not name them, rather
         // than taking the body's colour.
         EXPECT_FALSE(r->shape.roofColor);
         EXPECT_FALSE(r->shape.trim);
         // A material may also be given as a plain string, which is the name alone.
         EXPECT_EQ(r->material().Name(), "Blue");
       }},
      {"figure", R"({"type": "ModelRenderer", "shape": "Figure", "height": 1.7, "color": "#0000ff", "headColor": "#ffe0c0"})",
       [](GameObject& go) {
         auto* r = go.GetComponent<ModelRenderer>();
         EXPECT_EQ(r->shape.kind, ShapeKind::Figure);
         EXPECT_EQ(r->shape.Height(), 1.7f);
         EXPECT_EQ(r->shape.color, Color(0, 0, 1, 1));
         EXPECT_EQ(r->shape.headColor, Color(1, 224 / 255.0f, 192 / 255.0f, 1));
       }},
      {"ground quad", R"({"type": "ModelRenderer", "shape": "GroundQuad", "size": [20, 6], "color": "#333333"})",
       [](GameObject& go) {
         auto* r = go.GetComponent<ModelRenderer>();
         EXPECT_EQ(r->shape.kind, ShapeKind::GroundQuad);
         // The two numbers are the extents along x and z. The quad is flat, so y and with it the
         // height are 0.
         EXPECT_EQ(r->shape.size, Vec3(20, 0, 6));
         EXPECT_EQ(r->shape.Height(), 0);
       }},
      {"disabled renderer", R"({"type": "ModelRenderer", "enabled": false})",
       [](GameObject& go) {
         auto* r = go.GetComponent<ModelRenderer>();
         // A renderer without a shape field is valid and has the kind None.
         EXPECT_EQ(r->shape.kind, ShapeKind::None);
         EXPECT_FALSE(r->Enabled());
       }},
      {"sprite", R"({"type": "SpriteRenderer", "bundle": "icon", "sprite": "ring", "size": [2, 0.5], "color": [1, 1, 1, 0.5], "material": "Red"})",
       [](GameObject& go) {
         auto* s = go.GetComponent<SpriteRenderer>();
         ASSERT_TRUE(s);
         // Asking for the base class finds the derived component, which lets callers handle any
         // visual as a Renderer.
         EXPECT_EQ(go.GetComponent<Renderer>(), s) << "a sprite renderer is a renderer";
         EXPECT_EQ(s->Kind(), RenderKind::Sprite);
         EXPECT_EQ(s->bundle, "icon");
         EXPECT_EQ(s->sprite, "ring");
         EXPECT_EQ(s->size, Vec2(2, 0.5f));
         EXPECT_EQ(s->color, Color(1, 1, 1, 0.5f));
         // The material field works for sprites as it does for models; 360 is Red's own value.
         EXPECT_EQ(s->material().GetFloat(Renderer::kFill), 360);
       }},
      {"text by key", R"({"type": "TextMesh", "key": "bubble_1", "size": 0.3, "color": "#ff000080", "faceCamera": false})",
       [](GameObject& go) {
         auto* t = go.GetComponent<TextMesh>();
         ASSERT_TRUE(t);
         EXPECT_EQ(t->Kind(), RenderKind::Text);
         EXPECT_EQ(t->key(), "bubble_1");
         EXPECT_EQ(t->size, 0.3f);
         // Eight hex digits carry the alpha in the last pair: 80 is 128 of 255.
         EXPECT_EQ(t->color, Color(1, 0, 0, 128 / 255.0f));
         EXPECT_FALSE(t->faceCamera);
       }},
      {"text", R"({"type": "TextMesh", "text": "12"})",
       [](GameObject& go) {
         auto* t = go.GetComponent<TextMesh>();
         EXPECT_EQ(t->DisplayText(), "12");
         // Not named in this row, so this is the default; the row above switches it off.
         EXPECT_TRUE(t->faceCamera);
       }},
      {"particles", R"({"type": "ParticleSystemMarker", "duration": 2, "loop": true, "playOnAwake": false, "useUnscaledTime": true, "color": "#ffff00", "size": 0.5})",
       [](GameObject& go) {
         auto* p = go.GetComponent<ParticleSystemMarker>();
         ASSERT_TRUE(p);
         EXPECT_EQ(p->Kind(), RenderKind::Particles);
         EXPECT_EQ(p->duration, 2);
         EXPECT_TRUE(p->loop);
         EXPECT_FALSE(p->playOnAwake);
         // The field is in place before the marker awakes, so it never starts. A marker added in
         // code has already started by the time the field can be set.
         EXPECT_FALSE(p->IsPlaying());
         EXPECT_TRUE(p->useUnscaledTime);
         EXPECT_EQ(p->color, Color(1, 1, 0, 1));
         EXPECT_EQ(p->size, 0.5f);
       }},
      {"trail", R"({"type": "TrailMarker", "time": 1.5, "width": 0.4, "color": [0, 0, 0, 0.5], "emitting": false})",
       [](GameObject& go) {
         auto* t = go.GetComponent<TrailMarker>();
         ASSERT_TRUE(t);
         EXPECT_EQ(t->Kind(), RenderKind::Trail);
         EXPECT_EQ(t->time, 1.5f);
         EXPECT_EQ(t->width, 0.4f);
         EXPECT_EQ(t->color, Color(0, 0, 0, 0.5f));
         EXPECT_FALSE(t->emitting);
       }},
      {"audio listener", R"({"type": "AudioListener", "enabled": false})",
       [](GameObject& go) {
         auto* l = go.GetComponent<AudioListener>();
         ASSERT_TRUE(l);
         // The enabled field is read for a component that is not a renderer too.
         EXPECT_FALSE(l->Enabled());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemplateError err;
    GameObject* go = Make(c.json, &err);
    // Failing here ends the whole test, since there is no object to check; the message tells which
    // field was refused.
    ASSERT_TRUE(go) << err.What();
    c.check(*go);
  }
}

TEST_F(TemplateFieldsTest, AMalformedFieldNamesTheFileObjectAndField) {
  const struct {
    const char* json;
    // The field to blame, as written in the component. Errors inside a material's floats or colors
    // are reported under "material", not under the inner name. Trim fields without a trimColor are
    // refused under their own name, and of text and key given together it is the key that is
    // reported.
    const char* field;
  } cases[] = {
      {R"({"type": "ModelRenderer", "shape": "Sphere"})", "shape"},
      {R"({"type": "ModelRenderer", "shape": "Box", "size": [1, -2, 1]})", "size"},
      {R"({"type": "ModelRenderer", "shape": "Cylinder", "radius": -1})", "radius"},
      {R"({"type": "ModelRenderer", "color": "green"})", "color"},
      {R"({"type": "ModelRenderer", "roofColor": [1, 0]})", "roofColor"},
      {R"({"type": "ModelRenderer", "trimColor": "#fff000", "trimBands": 0})", "trimBands"},
      {R"({"type": "ModelRenderer", "trimColor": "#fff000", "trimAt": 1.5})", "trimAt"},
      {R"({"type": "ModelRenderer", "trimBands": 2})", "trimBands"},
      {R"({"type": "ModelRenderer", "material": 3})", "material"},
      {R"({"type": "ModelRenderer", "material": {"floats": {"_Fill": "full"}}})", "material"},
      {R"({"type": "ModelRenderer", "material": {"colors": {"_EmissionColor": 1}}})", "material"},
      {R"({"type": "SpriteRenderer", "size": [1]})", "size"},
      {R"({"type": "TextMesh", "text": "a", "key": "b"})", "key"},
      {R"({"type": "TextMesh", "size": -0.1})", "size"},
      {R"({"type": "ParticleSystemMarker", "duration": -1})", "duration"},
      {R"({"type": "TrailMarker", "emitting": 1})", "emitting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    // A new error for each row, so that a row that reports nothing cannot pass on what the row
    // before left behind.
    TemplateError err;
    EXPECT_EQ(Make(c.json, &err), nullptr);
    EXPECT_EQ(err.file, "thing.json");
    // The path of a root object is just its name.
    EXPECT_EQ(err.objectPath, "Thing");
    EXPECT_EQ(err.field, c.field) << err.What();
  }
}

}  // namespace
}  // namespace eng::testing
