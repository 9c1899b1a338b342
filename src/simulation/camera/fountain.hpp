// A water surface whose texture scrolls: the renderer's main texture offset runs from (0, 0)
// to (0, 1) over `duration` seconds, linear, restarting at each loop, for as long as it lives.
#pragma once
#include "engine/core/json.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/component.hpp"

namespace GF {

class Fountain : public eng::Component {
 public:
  float duration = 1;
  eng::TweenHandle tweener;

  // Field "duration" (seconds, above 0).
  void ReadFields(const eng::Json& j);

 protected:
  void Start() override;
  void OnDestroy() override;
};

// A scene marker with no behaviour of its own.
class EventTrigger : public eng::Component {};

}  // namespace GF
