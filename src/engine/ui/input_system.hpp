// Touches and the pointer, from the device (or the test driver) to the widgets and to game
// code. An injected event reaches the widgets at once: a press goes to the topmost widget
// under it, which then owns the drag and the release. Game code that polls (Input) sees the
// event in the frame that follows. A tap whose press no widget took is offered to the
// unclaimed-tap listeners with the main camera's ray through it, for scene picking; a primary
// press that no widget took presses the scene object under it (IMouseDownHandler) at once.
// Positions are screen pixels, origin at the bottom left; pointer 0 is the primary finger
// (the mouse on a desktop).
#pragma once
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_event.hpp"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  bool beganOverControl = false;  // a widget took the press that began this touch
};

struct UnclaimedTap {
  int pointerId = 0;
  Vec2 pressPosition;    // screen pixels
  Vec2 releasePosition;  // screen pixels
  double heldRealSeconds = 0;
  double heldGameSeconds = 0;
  bool hasRay = false;  // false when there is no main camera
  CameraRay ray;        // from the main camera through the release point
};

class InputSystem : public WorldService {
 public:
  // Screen pixels a press must travel before it becomes a drag.
  float dragThreshold = 10;

  // Injection, by the platform's event loop or the test driver.
  void PointerDown(Vec2 screen, int pointerId = 0);
  void PointerMove(Vec2 screen, int pointerId = 0);
  void PointerUp(Vec2 screen, int pointerId = 0);
  void PointerCancel(int pointerId = 0);
  // A pinch from a device without two fingers (the mouse wheel): the change of the distance
  // between the fingers in screen pixels, positive apart. Polled as the next frame's sum.
  void Pinch(float distanceDelta) { queuedPinch_ += distanceDelta; }
  float PinchDelta() const { return pinchDelta_; }

  // Polled state of the current frame.
  bool PointerWentDown(int pointerId = 0) const { return wentDown_.count(pointerId) > 0; }
  bool PointerWentUp(int pointerId = 0) const { return wentUp_.count(pointerId) > 0; }
  bool PointerHeld(int pointerId = 0) const;
  // The pointer's last known position (it stays after release).
  Vec2 PointerPosition(int pointerId = 0) const;
  // Touches of this frame in the order they began; ended ones are listed in their last frame.
  const std::vector<Touch>& Touches() const { return touches_; }

  // Is a widget that takes touches under the pointer's last position, now.
  bool IsPointerOverControl(int pointerId = 0) const;
  // Is the pointer pressed as far as the widgets know (changes at injection, not per frame).
  bool IsPressed(int pointerId = 0) const;
  // The object whose handler took the pointer's press, if any.
  GameObject* PressedObject(int pointerId = 0) const;

  ListenerId AddUnclaimedTapListener(std::function<void(const UnclaimedTap&)> listener) {
    return unclaimedTap_.AddListener(std::move(listener));
  }
  bool RemoveUnclaimedTapListener(ListenerId id) { return unclaimedTap_.RemoveListener(id); }

  void OnPhase(Phase phase) override;

 private:
  struct Queued {
    enum Kind { Down, Move, Up, Cancel } kind;
    int id;
    Vec2 position;
    bool claimed = false;  // downs: a widget took the press
  };
  struct Pointer {
    PointerEventData data;
    bool pressClaimed = false;  // a widget was under the press
  };
  void RollFrame();
  void Release(int pointerId, Vec2 screen, bool cancelled);
  static void PressScene(Vec2 screen);

  // Widget side.
  std::map<int, Pointer> pointers_;
  std::map<int, Vec2> lastKnown_;  // at injection, unlike the polled positions
  UiEvent<const UnclaimedTap&> unclaimedTap_;

  // Polling side.
  std::vector<Queued> queued_;
  std::vector<Touch> touches_;
  std::set<int> wentDown_, wentUp_;
  std::map<int, Vec2> lastPosition_;
  float queuedPinch_ = 0, pinchDelta_ = 0;
};

// Polling in the engine's usual names, on the current world.
struct Input {
  // Button 0 is the primary pointer; other buttons are never pressed.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vec3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool IsPointerOverControl(int pointerId = 0);
  static InputSystem& System();
};

}  // namespace eng
