// Where positional sounds are heard from; it sits on a camera. Only a listener that is enabled
// on an active object hears; the app switches the window camera's one off when the game's
// own camera takes over.
#pragma once
#include "engine/core/component.hpp"

namespace eng {

class AudioListener : public Component {
 public:
  // The listener that hears in the current world: the earliest made of those enabled on active
  // objects, or null.
  static AudioListener* Active();
  // How many listen now (more than one is a scene mistake the front end may report).
  static size_t ListeningCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
