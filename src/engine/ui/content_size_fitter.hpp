// Resizes its object to the preferred size of the layout group on it (a list that grows with
// its rows inside a scroll view).
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/layout_rebuilder.hpp"

namespace eng {

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void ReadFields(const Json& j);
  void Fit();

  // The settings in plain fields, compared by the ui system each frame.
  LayoutSettings Settings() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
