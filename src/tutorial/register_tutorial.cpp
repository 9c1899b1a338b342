/*
 * Puts the tutorial window's component type in the global registry under its class name.
 */
#include "tutorial/register_tutorial.hpp"

#include "engine/core/template.hpp"
#include "tutorial/ui_guide.hpp"

namespace GF {

void RegisterTutorialComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
  r.Register<UIGuide>("UIGuide");
}

}  // namespace GF
