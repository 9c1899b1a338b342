// Shows the effect part (child 1) of its equipment's current model exactly while the piece has
// staff: at start, when staff is placed, and on the new model after a level-up.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace GF {

class Equipment;

class EftContral : public eng::Component {
 public:
  eng::Ref<Equipment> data;

 protected:
  void Start() override;

 private:
  void Apply();
};

}  // namespace GF
