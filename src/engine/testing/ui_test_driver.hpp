// Drives the widgets of a headless run the way a finger would: presses, toggles, drags and
// scratches controls found by path, and raw touches. Before a press it checks that a player
// could make it, and refuses with the reason when the control is missing, inactive, at zero
// scale, not interactable, does not take touches, lies off screen, or is covered by another
// widget at its centre. Events reach the widgets at once; game code that polls Input sees
// them in the next frame. The driver never steps the world.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace eng {

class GameObject;
class World;

enum class Refusal { None, NotFound, Inactive, ZeroScale, NotInteractable, NoHandler, NotReachable, OffScreen, Covered, WrongKind };
const char* RefusalName(Refusal r);

struct PressResult {
  Refusal refusal = Refusal::None;
  std::string reason;  // empty when the press went through
  bool Ok() const { return refusal == Refusal::None; }
  explicit operator bool() const { return Ok(); }
};

class UiTestDriver {
 public:
  explicit UiTestDriver(World& world) : world_(world) {}

  // Inactive objects included; paths start at a root, or at `from`.
  GameObject* Find(std::string_view path) const;
  GameObject* Find(GameObject& from, std::string_view path) const;

  // Only the checks.
  PressResult CanPress(std::string_view path);
  PressResult CanPress(GameObject* control, std::string_view label = {});

  // Press and release at the control's centre.
  PressResult Press(std::string_view path);
  PressResult Press(GameObject& from, std::string_view path);
  PressResult Press(GameObject* control);
  // Press a toggle (refused when there is no toggle there).
  PressResult Toggle(std::string_view path);
  // Press and hold; then MovePointer and Release.
  PressResult Hold(std::string_view path);
  void MovePointer(Vec2 screen);
  void Release();
  // Press at the centre, move by a screen-pixel offset in steps, release.
  PressResult Drag(std::string_view path, Vec2 screenDelta, int steps = 8);
  // One stroke across a scratch-off image between two points of its rectangle (0..1 each way).
  PressResult Scratch(std::string_view path, Vec2 fromNormalized, Vec2 toNormalized, int steps = 16);
  // Strokes over the whole scratch-off image.
  PressResult ScratchAll(std::string_view path);

  // Raw touches in screen pixels.
  void TouchBegin(int id, Vec2 screen);
  void TouchMove(int id, Vec2 screen);
  void TouchEnd(int id, Vec2 screen);
  void TouchCancel(int id);
  void TapAt(Vec2 screen);

  // The text of the Text on the object, or else of the first active Text below it.
  std::optional<std::string> TextOf(std::string_view path) const;
  std::optional<std::string> PlainTextOf(std::string_view path) const;

  // A widget's centre in screen pixels.
  Vec2 ScreenCenterOf(GameObject& widget) const;

 private:
  PressResult Refuse(Refusal r, std::string reason) const { return {r, std::move(reason)}; }
  Vec2 NormalizedToScreen(GameObject& widget, Vec2 normalized) const;

  World& world_;
  Vec2 heldAt_;
  bool holding_ = false;
};

}  // namespace eng
