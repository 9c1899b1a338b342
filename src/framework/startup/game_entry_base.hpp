// The framework's base component: the resource mode the start-up follows and the normal game
// speed that every scene change restores.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"

namespace GF {

class BaseComponent : public eng::Component {
 public:
  // Editor mode reads loose files without resource initialisation; the shipped game runs in
  // package mode.
  bool EditorResourceMode() const { return editorResourceMode_; }
  void SetEditorResourceMode(bool on) { editorResourceMode_ = on; }

  // Template field: "editorResourceMode" (default false).
  void ReadFields(const eng::Json& fields);

  // Time scale back to 1 (the double game speed and pauses end with a scene change).
  void ResetNormalGameSpeed();

 private:
  bool editorResourceMode_ = false;
};

}  // namespace GF
