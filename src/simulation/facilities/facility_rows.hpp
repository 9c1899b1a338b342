// The description rows of the facilities of this folder, read by the facilities, the scene
// generator and its validator.
#pragma once
#include <array>

#include "simulation/facilities/facility_description.hpp"

namespace GF {

// Constant rows that fit the shared facility code to registration and to the theory room, plus the
// list of both that the generator and validator walk. Arrays with three entries are indexed by
// map, and an empty building name means the facility is absent there. Registration fills six of
// its eight step slots; the other two are zero-initialised, which reads as Release, so stepCount
// has to match the steps written out.
inline constexpr FacilityDescription kRegistration = {
    .facility = "Registration",
    .stationType = "Registration_OfficeTable",
    .seatType = "Registration_Chair",
    .buildings = {"M1baomingchu", "M2baomingchu", "M3baomingchu"},
    .stationSuffix = "_zhuozi",
    .seatSuffix = "_yizi",
    .points = &MapPoint::RegistrationPos,
    .pointsName = "RegistrationPos",
    .family = Family::Registration,
    .wayIn = State::Go2Registr,
    .queueState = State::Registr_QueueUp,
    .seatState = State::Registr_Chair,
    .serviceState = State::DoRegistr,
    .wayOut = State::RegistrComplete,
    .queueFacingY = {180, 90, 180},
    .seatApproach = {eng::Vec3{0, 0.35f, -2.5f}, eng::Vec3{3, 0.35f, 0}, eng::Vec3{0, 0.35f, -2.5f}},
    .stationTargetFromRow = true,
    .stationApproach = {},
    .queueBubble = 34,
    .completion = "MSG_RegistrComplete",
    .extraInterests = {"MSG_ReCheck", ""},
    .steps = {CompletionStep::StaffIdle, CompletionStep::PayOut, CompletionStep::Release, CompletionStep::Leave,
              CompletionStep::Bubble, CompletionStep::Income},
    .stepCount = 6,
    .timeProperty = 8,
    .timeBuff = 18,
    .gainProperty = 5,
    .gainBuff = 19,
    .skillProperty = FacilityDescription::kNoProperty,
    .skillBuff = 0,
};

// Repeated for all three maps although only index 2 has a theory building, so any map index gives
// the same offset.
inline constexpr eng::Vec3 kTheoryApproach{0, 0.35f, -2.5f};
// queueState Npc makes HasQueue() false. seatState and serviceState are both DoLilun because the
// lesson happens on the chair, so IsWaiting() is also true during a lesson. No steps are listed:
// Lilun_Chair::Wait4Over finishes the lesson itself.
inline constexpr FacilityDescription kTheory = {
    .facility = "Lilun",
    .stationType = "Lilun_Platform",  // the lectern: the condition, not a station
    .seatType = "Lilun_Chair",
    .buildings = {"", "", "M3lilunkejiaoshi"},
    .stationSuffix = "_jiangtai",
    .seatSuffix = "_zhuoyi",
    .points = &MapPoint::TheoryPos,
    .pointsName = "TheoryPos",
    .family = Family::Theory,
    .wayIn = State::Go2Lilun,
    .queueState = State::Npc,
    .seatState = State::DoLilun,
    .serviceState = State::DoLilun,
    .wayOut = State::LilunComplete,
    .queueFacingY = {180, 180, 180},
    .seatApproach = {kTheoryApproach, kTheoryApproach, kTheoryApproach},
    .stationTargetFromRow = false,
    .stationApproach = {kTheoryApproach, kTheoryApproach, kTheoryApproach},
    .queueBubble = 34,
    .completion = "",
    .extraInterests = {"", ""},
    .steps = {},
    .stepCount = 0,
    .timeProperty = 8,
    .timeBuff = 49,
    .gainProperty = 5,
    .gainBuff = 50,
    .skillProperty = FacilityDescription::kNoProperty,
    .skillBuff = 0,
};

// Every row the generator places and the validator checks; later facilities add theirs.
inline constexpr std::array<const FacilityDescription*, 2> kFacilityRows = {&kRegistration, &kTheory};

}  // namespace GF
