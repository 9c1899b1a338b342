#include "windows/register_windows.hpp"

#include "engine/core/template.hpp"
#include "windows/recorded_window.hpp"

namespace GF {

void RegisterWindowsComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
  r.Register<UIBuild>("UIBuild");
  r.Register<UIEquipmentLevelUp>("UIEquipmentLevelUp");
}

}  // namespace GF
