// Clips the widgets below it to its rectangle: what lies outside is neither drawn nor touched
// (the rows of a scroll view that are scrolled out of sight).
#pragma once
#include "engine/core/component.hpp"

namespace eng {

class RectMask2D : public Component {
 protected:
  void Awake() override;
};

}  // namespace eng
