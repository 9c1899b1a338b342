// The input half of the touch camera controller: each frame it reads the touches and the
// wheel and hands the gestures to the TouchCamera on its object. One finger drags, two fingers
// pinch, the wheel arrives as a pinch. A gesture whose press began over a widget is ignored
// until every finger is up; the wheel is ignored while the pointer is over a widget.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"

namespace eng {

class TouchCamera;

class TouchInputController : public Component {
 public:
  // The finger spread a wheel pinch is measured against: a wheel delta d zooms as fingers
  // going from this distance to this distance + d would.
  float wheelSpread = 400;

  // Field "wheelSpread".
  void ReadFields(const Json& j);

 private:
  void Update() override;
  bool blocked_ = false;  // the current gesture began over a widget
};

}  // namespace eng
