/*
 * Reads the touches and the wheel once per frame and passes them to the TouchCamera on the same
 * object as drags and pinches. blocked_ carries over between frames, so a gesture begun over a
 * control stays ignored to its end.
 */
#include "engine/ui/touch_input_controller.hpp"

#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/touch_camera.hpp"

namespace eng {

void TouchInputController::ReadFields(const Json& j) { wheelSpread = ReadFloat(j, "wheelSpread", wheelSpread); }

void TouchInputController::Update() {
  InputSystem& input = Input::System();
  TouchCamera* cam = GetComponent<TouchCamera>();
  const std::vector<Touch>& touches = input.Touches();
  int held = 0;
  for (const Touch& t : touches) {
    if (t.beganOverControl) blocked_ = true;
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++held;
  }
  // Copied before the reset, so the frame in which the last finger lifts still counts as blocked.
  const bool blocked = blocked_;
  if (held == 0) blocked_ = false;  // the next gesture starts afresh
  if (!cam) return;
  // Handled before the blocked check, as the wheel has its own test. With wheelSpread 400, a delta
  // of 100 pinches from 400 to 500.
  if (const float wheel = input.PinchDelta(); wheel != 0 && !input.IsPointerOverControl(0))
    cam->Pinch(wheelSpread, wheelSpread + wheel);
  if (blocked) return;
  if (touches.size() == 1) {
    const Touch& t = touches[0];
    // Subtracting the delta gives the finger's previous position.
    if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) cam->Drag(t.position - t.deltaPosition, t.position);
  } else if (touches.size() >= 2) {
    const Touch& a = touches[0];
    const Touch& b = touches[1];
    const float before = Vec2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float now = Vec2::Distance(a.position, b.position);
    if (before != now) cam->Pinch(before, now);
  }
}

}  // namespace eng
