// The god-of-wealth visitor who comes to throw money. For now it only marks that a visitor is on
// the campus, so that no second one is made.
#pragma once
#include "engine/core/component.hpp"

namespace GF {

class GodMan : public eng::Component {
 public:
  // The visitor on the campus; null when there is none (or it is going).
  static GodMan* Current();

  static void ResetInstance();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace GF
