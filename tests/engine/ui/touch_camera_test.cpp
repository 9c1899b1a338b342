// The touch camera controller (drag keeps the ground under the finger, pinch and wheel zoom
// within limits, gestures begun over widgets ignored) and the scene press hook.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/physics/shape_colliders.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/touch_camera.hpp"
#include "engine/ui/touch_input_controller.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// A map rig as the scenes build it: the rig on the ground, its camera above and behind,
// looking down at 45 degrees.
class TouchCameraTest : public UiFixture {
 public:
  TouchCameraTest() {
    canvas = MakeCanvas("Canvas");
    MakeButton("btn", canvas, {0, 300}, {200, 100}, nullptr);  // centre (375, 967)
    rig = GameObject::Create("CameraRig");
    GameObject* camGo = GameObject::Create("MainCamera", &rig->transform());
    camGo->SetTag("MainCamera");
    camGo->transform().SetLocalPosition({0, 40, -40});
    camGo->transform().SetEulerAngles({45, 0, 0});
    cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 30;
    touchCamera = rig->AddComponent<TouchCamera>();
    touchCamera->minZoom = 10;
    touchCamera->maxZoom = 50;
    controller = rig->AddComponent<TouchInputController>();
    Frame();
  }
  void Frame() { world.Step(1.0 / 30); }
  Vec3 Ground(Vec2 screen) const {
    const CameraRay r = cam->ScreenPointToRay(screen);
    return r.GetPoint(-r.origin.y / r.direction.y);
  }
  // One finger from a to b in steps, a frame after each event.
  void Drag(Vec2 a, Vec2 b, int steps = 5) {
    ui.TouchBegin(0, a);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      ui.TouchMove(0, a + (b - a) * (static_cast<float>(i) / steps));
      Frame();
    }
    ui.TouchEnd(0, b);
    Frame();
  }
  // Two fingers about the screen centre, from one spread to another.
  void Pinch(float from, float to, Vec2 centre = {375, 500}) {
    ui.TouchBegin(0, centre - Vec2{from / 2, 0});
    ui.TouchBegin(1, centre + Vec2{from / 2, 0});
    Frame();
    ui.TouchMove(0, centre - Vec2{to / 2, 0});
    ui.TouchMove(1, centre + Vec2{to / 2, 0});
    Frame();
    ui.TouchEnd(0, centre - Vec2{to / 2, 0});
    ui.TouchEnd(1, centre + Vec2{to / 2, 0});
    Frame();
  }

  GameObject* canvas;
  GameObject* rig;
  Camera* cam;
  TouchCamera* touchCamera;
  TouchInputController* controller;
};

TEST_F(TouchCameraTest, DragKeepsTheGroundPointUnderTheFinger) {
  struct Case {
    Vec2 from, to;
  } cases[] = {{{300, 400}, {400, 400}}, {{300, 400}, {300, 500}}, {{500, 700}, {440, 620}}};
  for (const Case& c : cases) {
    const Vec3 grabbed = Ground(c.from);
    const float y = rig->transform().Position().y;
    Drag(c.from, c.to);
    const Vec3 under = Ground(c.to);
    EXPECT_NEAR(under.x, grabbed.x, 1e-3);
    EXPECT_NEAR(under.z, grabbed.z, 1e-3);
    EXPECT_FLOAT_EQ(rig->transform().Position().y, y) << "the height is kept";
  }
}

TEST_F(TouchCameraTest, DragStopsAtTheBounds) {
  touchCamera->useBounds = true;
  touchCamera->boundsMin = {-2, -3};
  touchCamera->boundsMax = {2, 3};
  Drag({600, 600}, {100, 100});
  EXPECT_FLOAT_EQ(rig->transform().Position().x, 2);
  EXPECT_FLOAT_EQ(rig->transform().Position().z, 3);
  Drag({100, 100}, {700, 1200});
  EXPECT_FLOAT_EQ(rig->transform().Position().x, -2);
  EXPECT_FLOAT_EQ(rig->transform().Position().z, -3);
}

TEST_F(TouchCameraTest, PinchScalesBySpreadAndClampsAtBothLimits) {
  struct Case {
    float start, from, to, expected;
  } cases[] = {
      {30, 200, 300, 20},  // apart: zoom in by the ratio
      {30, 300, 200, 45},  // together: zoom out
      {30, 100, 400, 10},  // clamped at minZoom
      {30, 400, 100, 50},  // clamped at maxZoom
  };
  for (const Case& c : cases) {
    cam->orthographicSize = c.start;
    Pinch(c.from, c.to);
    EXPECT_NEAR(cam->orthographicSize, c.expected, 1e-3) << c.from << " -> " << c.to;
  }
  touchCamera->SetMaxZoom(70);
  cam->orthographicSize = 50;
  Pinch(200, 100);
  EXPECT_NEAR(cam->orthographicSize, 70, 1e-3) << "a raised maximum lets it zoom further out";
}

TEST_F(TouchCameraTest, WheelIsAPinchClampedAlike) {
  InputSystem& input = world.Service<InputSystem>();
  input.Pinch(controller->wheelSpread);  // as fingers going to twice the spread
  Frame();
  EXPECT_NEAR(cam->orthographicSize, 15, 1e-3);
  input.Pinch(-controller->wheelSpread * 0.9f);
  Frame();
  EXPECT_NEAR(cam->orthographicSize, 50, 1e-3);
  // Over a widget the wheel is the widget's.
  ui.TouchBegin(0, {375, 967});
  ui.TouchEnd(0, {375, 967});
  input.Pinch(100);
  Frame();
  EXPECT_NEAR(cam->orthographicSize, 50, 1e-3);
}

TEST_F(TouchCameraTest, GestureBegunOverAControlOrADisabledPartDoesNothing) {
  const Vec3 start = rig->transform().Position();
  Drag({375, 967}, {375, 500});  // from the button onto the map
  EXPECT_TRUE(Approx(rig->transform().Position(), start));
  // One finger on the button, one on the map: the pinch is the button's too.
  ui.TouchBegin(0, {375, 967});
  ui.TouchBegin(1, {375, 300});
  Frame();
  ui.TouchMove(1, {375, 100});
  Frame();
  ui.TouchEnd(0, {375, 967});
  ui.TouchEnd(1, {375, 100});
  Frame();
  EXPECT_FLOAT_EQ(cam->orthographicSize, 30);
  // The next gesture on the map is the map's again.
  Drag({300, 400}, {400, 400});
  EXPECT_FALSE(Approx(rig->transform().Position(), start));

  for (Component* part : {static_cast<Component*>(controller), static_cast<Component*>(touchCamera)}) {
    part->SetEnabled(false);
    const Vec3 at = rig->transform().Position();
    Drag({300, 400}, {400, 500});
    Pinch(200, 300);
    EXPECT_TRUE(Approx(rig->transform().Position(), at));
    EXPECT_FLOAT_EQ(cam->orthographicSize, 30);
    part->SetEnabled(true);
  }
}

TEST_F(UiFixture, TouchCameraWithBadLimitsOrNoCameraStaysStill) {
  struct Case {
    bool camera;
    float minZoom, maxZoom;
    const char* line;
  } cases[] = {{false, 10, 20, "'Rig' TouchCamera has no camera"},
               {true, 60, 20, "'Rig' TouchCamera has minZoom 60 above maxZoom 20"}};
  for (const Case& c : cases) {
    LogCapture log;
    GameObject* rig = GameObject::Create("Rig");
    rig->SetActive(false);
    if (c.camera) rig->AddComponent<Camera>();
    auto* tc = rig->AddComponent<TouchCamera>();
    tc->minZoom = c.minZoom;
    tc->maxZoom = c.maxZoom;
    rig->SetActive(true);
    EXPECT_FALSE(tc->Enabled());
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
    GameObject::DestroyImmediate(rig);
  }
}

// Records the presses that reach it.
class PressProbe : public Component, public IMouseDownHandler {
 public:
  int presses = 0;
  void OnMouseDown() override { ++presses; }
};

class ScenePressTest : public UiFixture {
 public:
  ScenePressTest() {
    canvas = MakeCanvas("Canvas");
    MakeButton("btn", canvas, {0, 300}, {200, 100}, nullptr);  // centre (375, 967)
    GameObject* camGo = GameObject::Create("MainCamera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 50, 0});
    camGo->transform().SetEulerAngles({90, 0, 0});  // straight down
    cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 20;
    // Two boxes stacked under the screen centre: a trigger on top, a solid one below.
    top = Box("Top", 4, true);
    below = Box("Below", 1, false);
  }
  PressProbe* Box(const char* name, float y, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition({0, y, 0});
    go->AddComponent<BoxCollider>()->isTrigger = trigger;
    return go->AddComponent<PressProbe>();
  }
  GameObject* canvas;
  Camera* cam;
  PressProbe* top;
  PressProbe* below;
};

TEST_F(ScenePressTest, OnlyTheNearestColliderHearsThePressAtOnce) {
  ui.TouchBegin(0, {375, 667});
  EXPECT_EQ(top->presses, 1) << "at injection, triggers included";
  EXPECT_EQ(below->presses, 0);
  ui.TouchEnd(0, {375, 667});
  EXPECT_EQ(top->presses, 1) << "the release presses nothing";
  top->gameObject().SetActive(false);
  ui.TapAt({375, 667});
  EXPECT_EQ(below->presses, 1);
  // An inactive component on the hit object is not called.
  below->SetEnabled(false);
  ui.TapAt({375, 667});
  EXPECT_EQ(below->presses, 1) << "a disabled component hears nothing";
}

TEST_F(ScenePressTest, WidgetPressesSecondFingersAndNoCameraPressNothing) {
  canvas->transform().GetChild(0)->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});  // over the boxes
  ui.TapAt({375, 667});
  EXPECT_EQ(top->presses, 0) << "the widget took it";
  canvas->SetActive(false);
  ui.TouchBegin(3, {375, 667});
  EXPECT_EQ(top->presses, 0) << "only the primary pointer presses the scene";
  ui.TouchEnd(3, {375, 667});
  cam->gameObject().SetActive(false);
  ui.TapAt({375, 667});
  EXPECT_EQ(top->presses, 0);
}

}  // namespace
}  // namespace eng::testing
