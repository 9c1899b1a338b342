// Every practice ground of the three maps in one constexpr table: building, states, anchor list,
// queue facing, approach offset, the property and buff behind time, gain and skill, the skill
// field and bar, the completion notification and the ground's own test. The grounds, their tests
// and the scene validator read it.
#pragma once
#include <array>
#include <string_view>

#include "engine/core/math.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/state.hpp"
#include "simulation/students/student_data.hpp"

namespace GF {

// Whose buffs scale a value: every staffed piece of the building in order, the station's own
// staff, the coach of the station's road, or nobody.
enum class BuffScope : uint8_t { BuildingChain, OwnStaff, RoadCoach, None };

// What a ground asks of a station beyond being built and free.
enum class GroundTest : uint8_t { PlatformHasCoach, CarNotBrokenRoadFree, CarNotBrokenHasCoach, BikeHasCoach, NoTest,
                                  FourReady };

struct GroundValue {
  static constexpr int kNone = -1;
  int property = kNone;  // equipment property index; kNone: not from a property
  int buff = kNone;      // staff buff id; kNone: unchanged
  BuffScope scope = BuffScope::None;
  constexpr bool FromProperty() const { return property != kNone; }
};

struct GroundRow {
  std::string_view ground;   // the ground component's type name
  std::string_view station;  // the station component's type name
  int map;                   // 1, 2 or 3
  std::string_view building;
  State go2, queue, work, complete;  // queue is Npc where the ground has none
  MapPoint::Points MapPoint::*points;  // null where the ground has no anchor list
  std::string_view pointsName;
  float facingY;
  eng::Vec3 approach;               // added to the station's position
  std::string_view approachField;   // the station field that gives the offset instead, if any
  GroundValue time, gain, skill;
  float StudentData::*field;        // the skill field; null where the ground teaches none
  std::string_view fieldName;
  void (Emoji::*bar)(float, float, float);  // the skill bar; null where none
  std::string_view notification;    // empty where none
  GroundTest test;

  constexpr bool HasQueue() const { return queue != State::Npc; }
};

namespace ground_rows {
using enum BuffScope;
using enum GroundTest;
using MP = MapPoint;
using SD = StudentData;
constexpr GroundValue Chain(int p, int b) { return {p, b, BuildingChain}; }
constexpr GroundValue Own(int p, int b) { return {p, b, OwnStaff}; }
constexpr GroundValue Road(int p, int b) { return {p, b, RoadCoach}; }
constexpr GroundValue Plain(int p) { return {p, GroundValue::kNone, None}; }
constexpr GroundValue Absent() { return {}; }

inline constexpr std::array<GroundRow, 11> kGrounds = {{
    {"SubjectOne", "SubjectOne_Computer", 1, "M1kemu1", State::Go2SubjectOne, State::SubjectOne_QueueUp,
     State::DoSubjectOne, State::SubjectOneComplete, &MP::SubjectOnePos, "SubjectOnePos", 0, {-2.5f, 0.35f, 0}, "",
     Chain(8, 5), Chain(5, 9), Chain(1, 1), &SD::SubjectOneSpeed, "SubjectOneSpeed", &Emoji::ShowSubjectOne,
     "MSG_SubjectOneComplete", PlatformHasCoach},
    {"SubjectOne", "SubjectOne_Computer", 2, "M2kemu1", State::Go2SubjectOne, State::SubjectOne_QueueUp,
     State::DoSubjectOne, State::SubjectOneComplete, &MP::SubjectOnePos, "SubjectOnePos", -90, {3, 0.35f, 0}, "",
     Chain(8, 22), Chain(5, 24), Chain(9, 20), &SD::SubjectOneSpeed, "SubjectOneSpeed", &Emoji::ShowSubjectOne,
     "MSG_SubjectOneComplete", PlatformHasCoach},
    {"SubjectFour", "SubjectFour_Computer", 1, "M1kemu4", State::Go2SubjectFour, State::SubjectFour_QueueUp,
     State::DoSubjectFour, State::SubjectFourComplete, &MP::SubjectFourPos, "SubjectFourPos", 180, {0, 0.35f, 3}, "",
     Chain(8, 8), Chain(5, 12), Chain(4, 4), &SD::SubjectFourSpeed, "SubjectFourSpeed", &Emoji::ShowSubjectFour,
     "MSG_SubjectFourComplete", PlatformHasCoach},
    {"SubjectTwo", "SubjectTwo_Car", 1, "M1kemu2", State::Go2SubjectTwo, State::SubjectTwo_QueueUp,
     State::DoSubjectTwo, State::SubjectTwoComplete, &MP::SubjectTwoPos, "SubjectTwoPos", 180, {5, 0.35f, 0}, "",
     Road(GroundValue::kNone, 6), Road(5, 12), Road(2, 2), &SD::SubjectTwoSpeed, "SubjectTwoSpeed",
     &Emoji::ShowSubjectTwo, "MSG_SubjectTwoComplete", CarNotBrokenRoadFree},
    {"SubjectThree", "SubjectThree_Car", 1, "M1kemu3", State::Go2SubjectThree, State::SubjectThree_QueueUp,
     State::DoSubjectThree, State::SubjectThreeComplete, &MP::SubjectThreePos, "SubjectThreePos", 90, {0, 0.35f, -5},
     "", Own(8, 7), Own(5, 11), Plain(3), &SD::SubjectThreeSpeed, "SubjectThreeSpeed", &Emoji::ShowSubjectThree,
     "MSG_SubjectThreeComplete", CarNotBrokenHasCoach},
    {"Moto", "Moto_Moto", 2, "M2kemu2", State::Go2Moto, State::Npc, State::DoMoto, State::MotoComplete, nullptr, "", 0,
     {0, 0.35f, 3}, "", Absent(), Own(5, 25), Own(10, 21), &SD::SubjectTwoSpeed, "SubjectTwoSpeed", &Emoji::ShowMoto,
     "", BikeHasCoach},
    {"S3YLJ", "Yaluji_Yaluji", 3, "M3yalujichangdi", State::Go2YLJ, State::YLJ_QueueUp, State::DoYLJ,
     State::YLJComplete, &MP::RoadRollerPos, "RoadRollerPos", 90, {10, 0.35f, 0}, "", Chain(8, 44), Chain(5, 48),
     Plain(14), &SD::SubjectOneSpeed, "SubjectOneSpeed", &Emoji::ShowYLJ, "MSG_YLJComplete", NoTest},
    {"S3WJJ", "Wajueji_Wajueji", 3, "M3wajuejichangdi", State::Go2WJJ, State::WJJ_QueueUp, State::DoWJJ,
     State::WJJComplete, &MP::GarbPos, "GarbPos", 180, {0, 0.35f, 0}, "offsetX", Chain(8, 41), Chain(5, 45),
     Plain(11), &SD::SubjectTwoSpeed, "SubjectTwoSpeed", &Emoji::ShowWJJ, "MSG_WJJComplete", NoTest},
    {"S3ZTC", "Zhangtuche_ZhangtuChe", 3, "M3zhatuchechangdi", State::Go2ZTC, State::ZTC_QueueUp, State::DoZTC,
     State::ZTCComplete, &MP::SlagCarPos, "SlagCarPos", 0, {0, 0.35f, 13}, "", Chain(8, 43), Chain(5, 47), Plain(13),
     &SD::SubjectThreeSpeed, "SubjectThreeSpeed", &Emoji::ShowZTC, "MSG_ZTCComplete", NoTest},
    {"S3ZZJ", "Zhangzaiji_Zhuangzaiji", 3, "M3zhuangzaijichangdi", State::Go2ZZJ, State::ZZJ_QueueUp, State::DoZZJ,
     State::ZZJComplete, &MP::LoaderCarPos, "LoaderCarPos", 0, {0, 0.35f, 8}, "", Chain(8, 42), Chain(5, 46),
     Plain(12), &SD::SubjectFourSpeed, "SubjectFourSpeed", &Emoji::ShowZZJ, "MSG_ZZJComplete", NoTest},
    {"S3SC", "Shicao_che", 3, "M3shicaochangdi", State::Go2SC, State::SC_QueueUp, State::DoSC, State::SCComplete,
     &MP::PlayGroundPos, "PlayGroundPos", 180, {}, "Offset", Chain(8, 57), Chain(5, 56), Absent(), nullptr, "",
     nullptr, "MSG_SCComplete", FourReady},
}};
}  // namespace ground_rows

using ground_rows::kGrounds;

// The row of a ground on a map (1-based); null when that ground is not on that map.
constexpr const GroundRow* FindGround(std::string_view ground, int map) {
  for (const GroundRow& r : kGrounds)
    if (r.ground == ground && r.map == map) return &r;
  return nullptr;
}
// The row whose building is the given one; null when it is no practice ground.
constexpr const GroundRow* GroundOfBuilding(std::string_view building) {
  for (const GroundRow& r : kGrounds)
    if (r.building == building) return &r;
  return nullptr;
}

}  // namespace GF
