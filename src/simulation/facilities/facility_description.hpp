// What a facility tells the service kit about itself, one constexpr row per facility: its anchor
// list, its states, the facings and approach offsets per map, its bubble, its notifications, the
// order of its completion steps and the properties and buffs of its values. The scene generator
// and its validator read the same rows for the walk targets.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/math.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/students/state.hpp"

namespace GF {

// The steps a service routine may run once its time is up, in the order a facility lists them.
enum class CompletionStep : uint8_t { Release, Income, Skill, Leave, Bubble, PayOut, StaffIdle, Announce };

struct FacilityDescription {
  static constexpr int kMaps = 3;
  static constexpr int kMaxSteps = 8;
  static constexpr int kNoProperty = -1;

  std::string_view facility;        // the facility component's type name
  std::string_view stationType;     // the station component's type name
  std::string_view seatType;        // the waiting-seat component's type name; empty: none
  std::array<std::string_view, kMaps> buildings;  // building row per map; empty: not on that map
  std::string_view stationSuffix;   // the station pieces' name ending ("_zhuozi")
  std::string_view seatSuffix;      // the seat pieces' name ending; empty: none

  MapPoint::Points MapPoint::*points;  // element 0 way in, 1 way out, 2.. queue places
  std::string_view pointsName;
  Family family;
  State wayIn;
  State queueState;   // Npc when the facility has no queue
  State seatState;    // Npc when it has no waiting seats
  State serviceState;
  State wayOut;

  std::array<float, kMaps> queueFacingY;          // Euler y at a queue place
  std::array<eng::Vec3, kMaps> seatApproach;      // added to a seat's position for the walk
  bool stationTargetFromRow;                      // the walk to a station ends at StudentPos[0]
  std::array<eng::Vec3, kMaps> stationApproach;   // otherwise this is added to its position
  int queueBubble;

  std::string_view completion;                    // completion notification; empty: none
  std::array<std::string_view, 2> extraInterests; // empty entries are skipped
  std::array<CompletionStep, kMaxSteps> steps;
  int stepCount;

  int timeProperty, timeBuff;    // lowered by the buffs
  int gainProperty, gainBuff;    // raised
  int skillProperty, skillBuff;  // raised; kNoProperty when the facility teaches nothing

  constexpr int MapIndexOf(int sceneIndex) const { return sceneIndex < 0 || sceneIndex >= kMaps ? 0 : sceneIndex; }
  constexpr bool HasQueue() const { return queueState != State::Npc; }
  constexpr bool HasSeats() const { return seatState != State::Npc; }
  constexpr bool IsWaiting(State s) const {
    return (HasQueue() && s == queueState) || (HasSeats() && s == seatState);
  }
};

}  // namespace GF
