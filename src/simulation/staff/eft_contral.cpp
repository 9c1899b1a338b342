/*
 * Start applies the effect's visibility once, then has staff and level-up events repeat it.
 */
#include "simulation/staff/eft_contral.hpp"

#include "engine/core/game_object.hpp"
#include "simulation/campus/equipment.hpp"

namespace GF {

void EftContral::Start() {
  data = GetComponent<Equipment>();
  Equipment* e = data.Get();
  if (!e) return;
  Apply();
  e->StaffAction.Add(*this, [this] { Apply(); });
  e->LevelUpCallback.Add(*this, [this] { Apply(); });
}

void EftContral::Apply() {
  Equipment* e = data.Get();
  eng::GameObject* cur = e ? e->ObjCur.Get() : nullptr;
  // Child 1 is the part switched, so a model with fewer than two children is left alone.
  if (!cur || cur->transform().ChildCount() < 2) return;
  cur->transform().GetChild(1)->gameObject().SetActive(static_cast<bool>(e->Staff));
}

}  // namespace GF
