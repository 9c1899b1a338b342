// The HUD banner of the god of wealth: it slides in while the visitor waits, leads the camera to
// the visitor when tapped, and remembers across a map change that it was out, so the visitor
// comes back with it.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/tween.hpp"

namespace GF {

class GodManSpine : public eng::Component {
 public:
  static constexpr float kSlide = 280;
  static constexpr float kSlideSeconds = 0.25f;
  static constexpr int kMoveSize = 30;

  // The banner of the HUD on screen; cleared when it is destroyed.
  static inline GodManSpine* Instance = nullptr;
  static void ResetInstance() { Instance = nullptr; }

  bool isShow = false;

  void DoAction();
  // Slides the banner back; nothing while it is not out.
  void Close();
  // Moves the camera to the visitor; nothing (logged) when there is none.
  void OnClick();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Slide(float dx, bool toBackAtEnd);
  eng::TweenHandle slide_;
};

}  // namespace GF
