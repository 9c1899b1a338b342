// A practice ground on the service kit: the kit's facility and station with the values, skill and
// description taken from the ground's table row for the map being played.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "grounds/common/ground_table.hpp"
#include "simulation/facilities/facility.hpp"

namespace GF {

// The kit's description of a ground, merged from its table rows over the maps.
constexpr FacilityDescription GroundDescription(std::string_view ground, std::string_view stationSuffix,
                                                std::array<CompletionStep, FacilityDescription::kMaxSteps> steps,
                                                int stepCount) {
  FacilityDescription d{};
  size_t firstIndex = kGrounds.size();
  for (size_t i = 0; i < kGrounds.size(); ++i) {
    const GroundRow& r = kGrounds[i];
    if (r.ground != ground) continue;
    const size_t m = static_cast<size_t>(r.map - 1);
    if (firstIndex == kGrounds.size()) firstIndex = i;
    d.buildings[m] = r.building;
    d.queueFacingY[m] = r.facingY;
    d.stationApproach[m] = r.approach;
  }
  const GroundRow* first = &kGrounds[firstIndex];
  for (size_t m = 0; m < FacilityDescription::kMaps; ++m)
    if (d.buildings[m].empty()) {
      d.queueFacingY[m] = first->facingY;
      d.stationApproach[m] = first->approach;
    }
  d.facility = first->ground;
  d.stationType = first->station;
  d.stationSuffix = stationSuffix;
  d.points = first->points;
  d.pointsName = first->pointsName;
  d.family = RowOf(first->go2).family;
  d.wayIn = first->go2;
  d.queueState = first->queue;
  d.seatState = State::Npc;
  d.serviceState = first->work;
  d.wayOut = first->complete;
  d.stationTargetFromRow = false;
  d.queueBubble = static_cast<int>(State::Graduate);
  d.completion = first->notification;
  d.steps = steps;
  d.stepCount = stepCount;
  d.timeProperty = first->time.property;
  d.timeBuff = first->time.buff;
  d.gainProperty = first->gain.property;
  d.gainBuff = first->gain.buff;
  d.skillProperty = first->skill.FromProperty() ? first->skill.property : FacilityDescription::kNoProperty;
  d.skillBuff = first->skill.buff;
  return d;
}

class Ground : public Facility {
 public:
  using Facility::Facility;
  // This ground's row on the map being played; null when it is not on that map.
  const GroundRow* Row() const;

 protected:
  // The car grounds' station test: the first free car, in hierarchy order, that meets the ground's
  // condition takes the student aboard (the coach at work first), then its places are given up.
  template <class Car>
  bool BoardFirstFreeCar(const std::vector<eng::Ref<Car>>& cars, Student& student) {
    for (const eng::Ref<Car>& ref : cars) {
      Car* car = ref.Get();
      if (!car || !car->IsFree() || !StationCondition(*car)) continue;
      OnPlacement(student);
      car->Board(student);
      car->Use(student);
      ReleasePlaces(student);
      return true;
    }
    return false;
  }
};

class GroundStation : public FacilityStation {
 public:
  const GroundRow* Row() const;
  float GetTime(const Student& student) const override;
  float GetGain(const Student& student) const override;
  float GetSpeed(const Student& student) const override;
  // The coach of the road this station drives on, for the grounds whose values it buffs.
  virtual const Staff* RoadCoach() const { return nullptr; }

 protected:
  // The row's property (with links) through the staff of its scope.
  float Value(const GroundValue& value, bool isAdd) const;
  // The skill field grows by GetSpeed and its bar runs from old/(old + 80) to new/(new + 80).
  void AddSkill(Student& student) override;
};

}  // namespace GF
