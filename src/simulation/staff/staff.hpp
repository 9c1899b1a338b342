// A hired staff member's actor on the map: its record, an idle cycle of random clips, work, and
// its buffs applied to the values of its facility. Receptionist and SaleMan only change the clip
// played at work.
#pragma once
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "framework/hub/component_ex.hpp"
#include "simulation/staff/staff_data.hpp"

namespace eng {
class Animation;
}

namespace GF {

class Staff : public ComponentEx {
 public:
  StaffData SD;
  eng::Ref<eng::Animation> m_Anim;
  std::vector<std::string> m_IdleAnim;  // entry 0 is the base idle clip

  // Joins Map.Staffs, starts idling, then takes the record (Sex from the object's name).
  void InitData(const StaffData& staffData, const std::vector<std::string>& anim);
  // v scaled by every buff of that id in turn: v +- v x Value / 100.
  float UseBuff(int id, float DefauleValue, bool isAdd) const;

  // The base idle clip, and the cycle of the other idle clips when there are any.
  virtual void PlayIdleAnim();
  // Stops the idle cycle; subclasses play their work clip.
  virtual void Work();
  // Called when a new hire takes this actor's place, before it is retired: a subclass gives
  // back a job it took and has not finished.
  virtual void OnReplaced() {}

  // Takes a replaced actor out of play: it stays in the scene, inactive and off the hub, with its
  // routines, named calls and tweens stopped.
  void Retire();
  bool IdleCycleRunning() const { return idleRoutine_.IsRunning(); }

 protected:
  void PlayClip(const std::string& clip);

 private:
  eng::Routine ChangeIdleAnim(int k);
  eng::RoutineHandle idleRoutine_;
};

class Receptionist : public Staff {
 public:
  void Work() override;
};

class SaleMan : public Staff {
 public:
  void Work() override;
};

}  // namespace GF
