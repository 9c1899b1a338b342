// Input: polled pointer and touch state per frame, capture of drags and releases, and taps
// that no widget takes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/camera.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// Records what game code polling Input sees in each frame's update.
class InputProbe : public Component {
 public:
  // One record for each world step, taken during Update. The index in frames is thus the number of
  // steps since the probe was created.
  struct Frame {
    bool down, held, up;
    int touches;
    Vec3 mouse;
  };
  std::vector<Frame> frames;

 protected:
  void Update() override {
    frames.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                      Input::touchCount(), Input::mousePosition()});
  }
};

// A wheel-like control: it takes the press and the drag, and turns by the finger's angle
// around its centre (screen pixels), as an on-screen steering wheel does.
class WheelProbe : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler,
                   public IBeginDragHandler, public IEndDragHandler {
 public:
  // Callback names in the order they arrive, so tests can check the sequence as well as the
  // result.
  std::vector<std::string> calls;
  float angle = 0;
  Vec2 centre;

  void OnPointerDown(PointerEventData& d) override {
    calls.push_back("down");
    // Remembers where the finger took hold. Later angles are relative to this, so the press itself
    // does not turn the wheel.
    grip = AngleOf(d.position);
  }
  void OnBeginDrag(PointerEventData&) override { calls.push_back("begin"); }
  void OnDrag(PointerEventData& d) override {
    calls.push_back("drag");
    // Measured from the press rather than added up move by move, so the result depends only on the
    // latest position and not on how many moves led there.
    angle = AngleOf(d.position) - grip;
  }
  void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
  void OnPointerUp(PointerEventData&) override { calls.push_back("up"); }

 private:
  // With x passed first, zero is straight up and angles grow clockwise: right of the centre is 90,
  // left is -90.
  float AngleOf(Vec2 p) const { return std::atan2(p.x - centre.x, p.y - centre.y) * kRad2Deg; }
  float grip = 0;
};

class InputTest : public UiFixture {
 public:
  InputTest() {
    canvas = MakeCanvas("Canvas");
    button = MakeButton("btn", canvas, {0, 300}, {200, 100}, &clicks);  // centre (375, 967)
    probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
  }
  // Input events sent between two calls are all seen by the probe in the second one.
  void Frame() { world.Step(1.0 / 30); }

  GameObject* canvas;
  Button* button;
  int clicks = 0;
  InputProbe* probe;
  InputSystem& input = world.Service<InputSystem>();
};

TEST_F(InputTest, PollingSeesEachEventInTheFollowingFrameOnly) {
  input.PointerDown({100, 200});
  Frame();
  Frame();
  // Move and release both arrive before the third step, so they share frame 2: the button reads as
  // up and no longer held, while the touch is still listed.
  input.PointerMove({110, 220});
  input.PointerUp({120, 230});
  Frame();
  Frame();
  ASSERT_EQ(probe->frames.size(), 4u);
  const auto& f = probe->frames;
  EXPECT_TRUE(f[0].down && f[0].held && !f[0].up);
  EXPECT_TRUE(!f[1].down && f[1].held && !f[1].up);
  EXPECT_TRUE(!f[2].down && !f[2].held && f[2].up);
  EXPECT_TRUE(!f[3].down && !f[3].held && !f[3].up);
  EXPECT_EQ(f[0].touches, 1);
  EXPECT_EQ(f[2].touches, 1) << "an ended touch is listed in its last frame";
  EXPECT_EQ(f[3].touches, 0);
  EXPECT_TRUE(Approx(f[3].mouse, {120, 230, 0})) << "the position stays after release";
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameAreBothSeen) {
  // Both events fall between two steps. Down and up are therefore true together, while held is
  // false because it reflects the state after the last event.
  ui.TapAt({50, 50});
  Frame();
  ASSERT_EQ(probe->frames.size(), 1u);
  EXPECT_TRUE(probe->frames[0].down);
  EXPECT_TRUE(probe->frames[0].up);
  EXPECT_FALSE(probe->frames[0].held);
}

TEST_F(InputTest, TwoFingersGiveTouchesWithPhasesAndDeltas) {
  ui.TouchBegin(0, {100, 100});
  ui.TouchBegin(1, {300, 300});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // Only finger 1 moves, by (40, 30). Finger 0 gets no event and turns from Began to Stationary in
  // the same frame.
  ui.TouchMove(1, {340, 330});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_TRUE(Approx(Vec3{Input::GetTouch(1).deltaPosition.x, Input::GetTouch(1).deltaPosition.y, 0}, {40, 30, 0}));
  // The pinch distance a camera controller would read.
  EXPECT_NEAR(Vec2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position), std::hypot(240.f, 230.f), 1e-3);
  ui.TouchEnd(0, {100, 100});
  ui.TouchCancel(1);
  // Ended and canceled touches stay listed for this one frame so that polling code can see the
  // phase. The next frame drops them.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "an index out of range gives an empty touch";
}

// Adds a tilted orthographic camera over the same canvas and button, and keeps every tap that the
// input system offers because no widget took its press.
class UnclaimedTapTest : public InputTest {
 public:
  UnclaimedTapTest() {
    GameObject* camGo = GameObject::Create("MapCamera");
    // The ray of a tap comes from Camera::Main(), which only considers cameras with this tag.
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 40, -20});
    camGo->transform().SetEulerAngles({60, 0, 0});
    cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 30;
    input.AddUnclaimedTapListener([this](const UnclaimedTap& t) { taps.push_back(t); });
  }
  Camera* cam;
  std::vector<UnclaimedTap> taps;
};

TEST_F(UnclaimedTapTest, TapOnTheMapCarriesTheCameraRay) {
  ui.TouchBegin(0, {200, 300});
  // Holds the finger for 3 steps of 0.1 s, which gives the 0.3 s expected below for both clocks.
  world.RunFrames(3, 0.1);
  ui.TouchEnd(0, {205, 296});
  ASSERT_EQ(taps.size(), 1u);
  const UnclaimedTap& t = taps[0];
  EXPECT_EQ(t.pressPosition, (Vec2{200, 300}));
  EXPECT_EQ(t.releasePosition, (Vec2{205, 296}));
  EXPECT_NEAR(t.heldRealSeconds, 0.3, 1e-6);
  EXPECT_NEAR(t.heldGameSeconds, 0.3, 1e-6);
  ASSERT_TRUE(t.hasRay);
  // The finger drifted by (5, -4) pixels and this still counts as a tap. The ray goes through the
  // release position, not the press position.
  const CameraRay expected = cam->ScreenPointToRay({205, 296});
  EXPECT_TRUE(Approx(t.ray.origin, expected.origin));
  EXPECT_TRUE(Approx(t.ray.direction, expected.direction));
}

TEST_F(UnclaimedTapTest, OnlyAPressThatNoWidgetTookIsOffered) {
  ASSERT_TRUE(ui.Press("Canvas/btn"));
  EXPECT_TRUE(taps.empty());
  // Begun over a window, ended over the map: nothing for the map.
  ui.TouchBegin(0, {375, 967});
  // The button took this press, so the release elsewhere belongs to it too: no tap is offered, and
  // no click is counted either.
  ui.TouchEnd(0, {100, 100});
  EXPECT_TRUE(taps.empty());
  // Begun over the map, ended over a window: the map's tap (it tests where the press began).
  ui.TouchBegin(0, {100, 100});
  // The reverse case: the release is over the button, but the button never received the press, so
  // clicks stays at the 1 from the first press.
  ui.TouchEnd(0, {375, 967});
  EXPECT_EQ(taps.size(), 1u);
  EXPECT_EQ(clicks, 1);
  // A cancelled touch is no tap.
  ui.TouchBegin(0, {100, 100});
  ui.TouchCancel(0);
  EXPECT_EQ(taps.size(), 1u);
}

TEST_F(UnclaimedTapTest, TapWithoutAMainCameraHasNoRay) {
  // With its object inactive the camera is no longer the main one. The tap is still delivered, and
  // listeners have to check hasRay before using the ray.
  cam->gameObject().SetActive(false);
  ui.TapAt({100, 100});
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_FALSE(taps[0].hasRay);
}

TEST_F(InputTest, PointerOverControlFollowsTheLastPosition) {
  EXPECT_FALSE(input.IsPointerOverControl(0));
  ui.TouchBegin(0, {375, 967});
  EXPECT_TRUE(Input::IsPointerOverControl(0));
  // The button covers y from 917 to 1017, so y = 100 is clear of it. The answer follows the
  // finger's position, not the control that holds the press.
  ui.TouchMove(0, {375, 100});
  EXPECT_FALSE(Input::IsPointerOverControl(0));
  ui.TouchEnd(0, {375, 100});
  // A hidden button leaves nothing to hit at the same point, here tried with another finger.
  button->gameObject().SetActive(false);
  ui.TouchBegin(1, {375, 967});
  EXPECT_FALSE(Input::IsPointerOverControl(1));
}

TEST_F(InputTest, ReleaseOffTheButtonDoesNotClickAndBackOnItDoes) {
  ui.TouchBegin(0, {375, 967});
  ui.TouchMove(0, {375, 500});
  // What counts is the position at release: at y = 500 the finger is off the button, so there is
  // no click. The second round leaves the button the same way but returns before releasing.
  ui.TouchEnd(0, {375, 500});
  EXPECT_EQ(clicks, 0);
  ui.TouchBegin(0, {375, 967});
  ui.TouchMove(0, {375, 500});
  ui.TouchMove(0, {380, 960});
  ui.TouchEnd(0, {380, 960});
  EXPECT_EQ(clicks, 1) << "a button takes no drag, so the press still counts";
}

TEST_F(InputTest, PressedControlCapturesTheDragAndTheRelease) {
  GameObject* wheelGo = MakeWidget("Wheel", canvas, {0, -300}, {300, 300});  // centre (375, 367)
  auto* wheel = wheelGo->AddComponent<WheelProbe>();
  wheel->centre = {375, 367};
  // Hold presses the wheel's centre, where the measured angle is 0. The grip is then 0, and the
  // angles below equal the finger's own direction from the centre.
  ASSERT_TRUE(ui.Hold("Canvas/Wheel"));
  // Finger on the wheel's right, then round to its top, then far outside it.
  ui.MovePointer({375 + 100, 367});
  EXPECT_NEAR(wheel->angle, 90, 1e-3);
  ui.MovePointer({375, 367 + 100});
  EXPECT_NEAR(wheel->angle, 0, 1e-3);
  ui.MovePointer({375 - 300, 367});  // outside the wheel: still its drag
  EXPECT_NEAR(wheel->angle, -90, 1e-3);
  ui.MovePointer({375, 967});  // over the button: still the wheel's
  ui.Release();
  EXPECT_EQ(wheel->calls.front(), "down");
  EXPECT_EQ(wheel->calls[1], "begin");
  // The release sends pointer up before end drag, so a handler that clears its state on up still
  // gets one more call.
  EXPECT_EQ(wheel->calls[wheel->calls.size() - 2], "up");
  EXPECT_EQ(wheel->calls.back(), "end");
  EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, DraggingAListScrollsItAndCancelsTheRowClick) {
  GameObject* content = nullptr;
  auto* scroll = MakeVerticalList(canvas, {0, -200}, {400, 300}, &content);  // 175..575 x 317..617
  auto* crt = content->GetComponent<RectTransform>();
  int rowClicks = 0;
  // The row handles presses but not drags, so a drag that begins on it goes to the scroll view
  // around it.
  MakeButton("Row", content, {0, -150}, {400, 100}, &rowClicks);
  int begins = 0, ends = 0;
  scroll->onBeginDrag.AddListener([&](const PointerEventData&) { ++begins; });
  scroll->onEndDrag.AddListener([&](const PointerEventData&) { ++ends; });
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4) << "the top of the list is shown";

  ASSERT_TRUE(ui.Drag("Canvas/List/Content/Row", {0, 300}));  // pull the list up by 300 of its 600 hidden
  // Once the list takes over the drag, the row's press no longer counts as a click, even if the
  // finger ends up over a row.
  EXPECT_EQ(rowClicks, 0);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5, 1e-4);

  // Only 300 units are still hidden, so a pull of 2000 stops at the end, position 0, instead of
  // running past it.
  ASSERT_TRUE(ui.Drag("Canvas/List", {0, 2000}));  // far past the end: clamped
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4);
  // Scrolling back to the top brings the row into the view again. At the end of the list it would
  // be clipped, and the press below would be refused.
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(crt->AnchoredPosition().y, 0, 1e-3);
  ASSERT_TRUE(ui.Press("Canvas/List/Content/Row"));
  EXPECT_EQ(rowClicks, 1);
}

TEST_F(InputTest, ObjectDestroyedWhileHeldReleasesSafely) {
  auto* wheel = MakeWidget("Wheel", canvas, {0, -300}, {300, 300})->AddComponent<WheelProbe>();
  ASSERT_TRUE(ui.Hold("Canvas/Wheel"));
  // Destroys the wheel in the middle of its press. The step lets the world process that before the
  // finger moves and lifts, and from here on the test looks only at the input state, not at the
  // wheel.
  GameObject::Destroy(&wheel->gameObject());
  Frame();
  ui.MovePointer({10, 10});
  ui.Release();
  EXPECT_FALSE(input.IsPressed(0));
}

}  // namespace
}  // namespace eng::testing
