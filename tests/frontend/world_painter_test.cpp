// The map drawn off screen: a box where the main camera projects it, lit faces, inactive objects
// and disabled renderers left out, nearer models over farther ones.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/model_renderer.hpp"
#include "engine/render/register_render.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/screen.hpp"
#include "frontend/desktop_window.hpp"

namespace fe::test {
namespace {

using eng::Vec2;
using eng::Vec3;

// Builds a small world with one tagged camera, paints it into an off-screen frame and checks
// single pixels. A test adds boxes through Box, changes them through the returned renderer, then
// calls Draw once. Projected reads the painted frame, so it must come after Draw.
class WorldPainterTest : public ::testing::Test {
 protected:
  WorldPainterTest() {
    frame.Attach(world);
    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 10, -10});
    // Ten units up and ten back with a 45 degree pitch aims the camera at the origin, so boxes
    // near it land around mid-view.
    cam->transform().SetEulerAngles({45, 0, 0});
    camera = cam->AddComponent<eng::Camera>();
  }
  eng::ModelRenderer* Box(const std::string& name, Vec3 at, eng::Color colour) {
    eng::GameObject* go = eng::GameObject::Create(name);
    go->transform().SetPosition(at);
    auto* r = go->AddComponent<eng::ModelRenderer>();
    r->shape.kind = eng::ShapeKind::Box;
    r->shape.color = colour;
    return r;
  }
  uint32_t Projected(Vec3 worldPoint) {
    const Vec3 s = camera->WorldToScreenPoint(worldPoint);
    const Viewport v = frame.CurrentViewport();
    // Screen y grows upward while frame rows run downward, hence the flip: in a viewport 960 high,
    // s.y = 700 is row v.y + 260.
    return frame.PixelAt(static_cast<int>(v.x + s.x), static_cast<int>(v.y + v.height - s.y));
  }
  void Draw() {
    world.Step(1.0 / 30);
    frame.Draw(world);
  }
  // Shift binds before the mask: 0xFF8040 gives red 255, green 128, blue 64.
  static int Red(uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
  static int Green(uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
  static int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

  // Declared before frame, so it outlives the frame attached to it.
  eng::World world;
  OffscreenFrame frame{540, 960};
  eng::Camera* camera = nullptr;
};

TEST_F(WorldPainterTest, ABoxIsDrawnWhereTheCameraProjectsItAndHiddenOnesAreNot) {
  Box("Red", {0, 0, 0}, {1, 0, 0, 1});
  eng::ModelRenderer* off = Box("Off", {3, 0, 0}, {0, 1, 0, 1});
  off->SetEnabled(false);
  eng::ModelRenderer* inactive = Box("Inactive", {-3, 0, 0}, {0, 0, 1, 1});
  inactive->gameObject().SetActive(false);
  Draw();
  const uint32_t top = Projected({0, 1, 0});
  EXPECT_GT(Red(top), 120);
  EXPECT_LT(Green(top), 30);
  // This pixel shows whatever lies behind the missing box, so the bound is looser than on the red
  // face.
  EXPECT_LT(Green(Projected({3, 1, 0})), 60) << "a disabled renderer is not drawn";
  EXPECT_LT(Blue(Projected({-3, 1, 0})), 60) << "an inactive object is not drawn";
  const uint32_t front = Projected({0, 0.5f, -0.5f});
  EXPECT_NE(Red(top), Red(front)) << "faces turned differently to the light are shaded differently";
  EXPECT_TRUE(frame.SavePng(std::filesystem::path(testing::TempDir()) / "world_box.png"));  // for a look by eye
}

TEST_F(WorldPainterTest, TheNearerModelCoversTheFartherOne) {
  Box("Far", {0, 0, 2}, {0, 0, 1, 1})->shape.size = {3, 3, 1};
  Box("Near", {0, 0, -1}, {1, 0, 0, 1});
  Draw();
  const uint32_t p = Projected({0, 0.9f, -1.5f});
  EXPECT_GT(Red(p), 100);
  EXPECT_LT(Blue(p), 30);
}

}  // namespace
}  // namespace fe::test
