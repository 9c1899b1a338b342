// The garage of map 1: holders that make the garage and its pieces reachable, the maintainers who
// walk to broken practice cars and repair them for pay, and the tap handler of a car's
// indicator that opens the repair window while a repair runs.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/delayed_calls.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/pointer_events.hpp"
#include "framework/hub/component_ex.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/staff.hpp"

namespace eng {
class NavAgent;
}

namespace GF {

class PracticeCar;
class SubjectTwo_Car;
class SubjectThree_Car;

// What the repair window finishes: a car's repair or a student's treatment.
enum class RepairEnum : int { car = 0, people = 1 };

// A class-wide reference to one garage object and its building or equipment.
template <class Self, class Data>
class GarageHolder : public ComponentEx {
 public:
  static inline Self* Instance = nullptr;
  Data* data = nullptr;

 protected:
  void Awake() override {
    ComponentEx::Awake();
    Instance = static_cast<Self*>(this);
    data = GetComponent<Data>();
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
    ComponentEx::OnDestroy();
  }
};

class Carage : public GarageHolder<Carage, Building> {};
class Carage_Chair : public GarageHolder<Carage_Chair, Equipment> {};
class Carage_Upkeep : public GarageHolder<Carage_Upkeep, Equipment> {};
class Garage_Engine : public GarageHolder<Garage_Engine, Equipment> {};
class Garage_Metal : public GarageHolder<Garage_Metal, Equipment> {};
class Carage_Paint : public GarageHolder<Carage_Paint, Equipment> {};
class Garage_Wheel : public GarageHolder<Garage_Wheel, Equipment> {};

class Maintainer : public Staff {
 public:
  static constexpr float kLookAfter = 0.5f, kDefaultRepair = 360;

  eng::Ref<eng::NavAgent> _ai;
  std::vector<std::function<void()>> callback;
  eng::Vec3 pos;
  bool isWork = false;
  bool isOutSide = false;
  eng::Ref<SubjectTwo_Car> _Car2;
  eng::Ref<SubjectThree_Car> _Car3;
  eng::DelayHandle tweener;

  // Takes the next broken car, or goes home, or sits.
  void DoRepair();
  // The end of a repair: free again, and the garage is paid.
  void PlayMoneyEffect();
  void PlayIdleAnim() override;
  // Repair seconds: the chair's property 8 (360 when 0) less buff 13.
  float RepairTime() const;
  // Pay of one repair: the garage's property 5 with buff 14.
  float RepairPay() const;
  // A replacement takes the seat: a car on the way or under repair goes back to the broken list.
  void OnReplaced() override;

  std::vector<std::string> ListNotificationInterests() override;
  void HandleNotification(const MVC::INotification& notification) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ScheduleRepair();
  void CancelScheduled();
  PracticeCar* Job() const;
  std::vector<eng::DelayHandle> scheduled_;
};

// The tap handler of a car's indicator.
class CarEmoji : public eng::Component, public eng::IMouseDownHandler {
 public:
  void OnMouseDown() override;
};

}  // namespace GF
