/*
 * Fills the global component registry with the HUD and the other window types, each under its
 * class name. UIBuild, UIEquipmentLevelUp and UIPickUp merely record the parameters they are
 * opened with.
 */
#include "windows/register_windows.hpp"

#include "engine/core/template.hpp"
#include "windows/ui_get_money.hpp"
#include "windows/ui_main.hpp"
#include "windows/ui_repair.hpp"
#include "windows/ui_stand_ins.hpp"
#include "windows/recorded_window.hpp"

namespace GF {

void RegisterWindowsComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
  r.Register<UIMain>("UIMain");
  r.Register<UIGamming>("UIGamming");
  r.Register<UITest>("UITest");
  r.Register<UIExamResult>("UIExamResult");
  r.Register<UIBuild>("UIBuild");
  r.Register<UIEquipmentLevelUp>("UIEquipmentLevelUp");
  r.Register<UIPickUp>("UIPickUp");
  r.Register<UIGetMoney>("UIGetMoney");
  r.Register<UIRepair>("UIRepair");
}

}  // namespace GF
