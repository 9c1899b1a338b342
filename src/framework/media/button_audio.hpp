// Gives a button or toggle its click sound: a click of the button, or a toggle switched on,
// plays "BTN" once. Every window adds one to each of its buttons when it enters.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_event.hpp"

namespace eng {
class Button;
class Toggle;
}  // namespace eng

namespace GF {

class ButtonAudio : public eng::Component {
 public:
  eng::Button* btn() const { return btn_.Get(); }
  eng::Toggle* tlg() const { return tlg_.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  eng::Ref<eng::Button> btn_;
  eng::Ref<eng::Toggle> tlg_;
  eng::ListenerId clickListener_;
  eng::ListenerId toggleListener_;
};

}  // namespace GF
