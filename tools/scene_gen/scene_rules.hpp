// What every map scene must hold, in code so the generator and the validator read one table:
// the building chain per map, the default experience, the anchor counts, and the facility table
// through which later work adds stations, walk targets, templates and clips.
#pragma once
#include <array>
#include <string_view>

namespace scenes {

constexpr int kMapCount = 3;
constexpr std::array<std::string_view, kMapCount> kMapNames = {"Map1", "Map2", "Map3"};
constexpr std::array<int, kMapCount> kDefaultExp = {57, 36, 64};

// Buildings in the students' draw chain order (table order would put map 3's theory room first).
constexpr std::array<std::string_view, 8> kChain1 = {"M1baomingchu", "M1kemu1",   "M1kemu2",        "M1kemu3",
                                                     "M1kemu4",      "M1canting", "M1weishengjian", "M1weixiuchang"};
constexpr std::array<std::string_view, 7> kChain2 = {"M2baomingchu",   "M2kemu1",     "M2kemu2", "M2canting",
                                                     "M2weishengjian", "M2shangdian", "M2yiwushi"};
constexpr std::array<std::string_view, 9> kChain3 = {
    "M3baomingchu", "M3yalujichangdi", "M3wajuejichangdi", "M3zhatuchechangdi", "M3zhuangzaijichangdi",
    "M3canting",    "M3weishengjian",  "M3lilunkejiaoshi", "M3shicaochangdi"};

// The root's children, in order.
constexpr std::array<std::string_view, 10> kRootChildren = {
    "Buildings", "MapPoint", "NpcNode", "StudentNode", "TemporaryStudentNode", "GameManager",
    "CameraRig", "MiniGame", "MiniGame3", "Scenery"};

// The map camera rig: where a target sits on screen, the zoom limits of the player's pinch and
// the ground rectangle (x, z) the rig's centre may be dragged over; the fountain's water.
struct CameraRule {
  float offsetX, offsetZ;
  float minZoom, maxZoom;
  float minX, maxX, minZ, maxZ;
};
constexpr std::array<CameraRule, kMapCount> kCameraRules = {{
    {0, -3, 15, 60, -12, 12, -20, 20},
    {0, -3, 15, 60, -12, 12, -20, 20},
    {0, -3, 15, 60, -12, 12, -20, 20},
}};
struct FountainRule {
  float x, z, radius;
};
constexpr std::array<FountainRule, kMapCount> kFountains = {{{0, 58, 3}, {0, 58, 3}, {0, 60, 3}}};

// Layers.
constexpr int kBuildingLayer = 8;
constexpr int kModelLayer = 12;
constexpr int kBlockerLayer = 15;
constexpr int kPickUpLayer = 15;  // a pick-up's tap collider

// Nav masks: 1 street and walkways, 2 facility interiors, 3 the junctions on both.
constexpr int kOutdoor = 1, kInside = 2, kJunction = 3;

// How an anchor list is counted. Facility: entries 0 and 1 are the way in and out, the queue
// follows; a fixed count is exact; at least is a minimum; even queue: the queue count is even.
enum class Count { AtLeast, Exactly, Facility, FacilityEvenQueue, QueueOnly };
struct AnchorRule {
  std::string_view field;
  Count count;
  int n;        // the count, the minimum, or the minimum queue length
  int maps;     // bit 0 map 1, bit 1 map 2, bit 2 map 3
};
constexpr int kAll = 7;
constexpr std::array<AnchorRule, 29> kAnchors = {{
    {"EnterPos", Count::AtLeast, 2, kAll},
    {"NpcPos", Count::AtLeast, 1, kAll},
    {"AIPos", Count::AtLeast, 1, kAll},
    {"BornPos", Count::AtLeast, 1, kAll},
    {"PickNode", Count::AtLeast, 5, kAll},
    {"GuidePos", Count::Exactly, 1, kAll},
    {"GodManPos", Count::Exactly, 1, kAll},
    {"GatePos", Count::Exactly, 1, kAll},
    {"TemporaryCarPos", Count::Exactly, 4, kAll},
    {"RegistrationPos", Count::Facility, 4, kAll},
    {"DiningHallPos", Count::Facility, 4, kAll},
    {"ToiletPos", Count::FacilityEvenQueue, 4, kAll},
    {"SubjectOnePos", Count::Facility, 1, 1 | 2},
    {"SubjectTwoPos", Count::Facility, 1, 1},
    {"SubjectThreePos", Count::Facility, 1, 1},
    {"SubjectFourPos", Count::Facility, 1, 1},
    {"APathPos", Count::Exactly, 3, 1},
    {"BPathPos", Count::Exactly, 3, 1},
    {"CPathPos", Count::Exactly, 3, 1},
    {"Path", Count::AtLeast, 2, 1},
    {"OutPos", Count::Exactly, 1, 1},
    {"ShopNode", Count::Facility, 1, 2},
    {"ShopPayNode", Count::QueueOnly, 1, 2},
    {"Yiwushi", Count::Exactly, 2, 2},
    {"TheoryPos", Count::Exactly, 2, 4},
    {"RoadRollerPos", Count::Facility, 1, 4},
    {"GarbPos", Count::Facility, 1, 4},
    {"SlagCarPos", Count::Facility, 1, 4},
    {"LoaderCarPos", Count::Facility, 1, 4},
}};
constexpr AnchorRule kPlayGround = {"PlayGroundPos", Count::Facility, 3, 4};

// Stations: per equipment row, the component the generator puts on each piece with its fields,
// its walk targets and the clips of its templates. Later work fills this table.
struct FacilityRow {
  std::string_view equipment;  // the row name
  std::string_view component;
  std::string_view fieldsJson;  // the component's fields, a JSON object
};
constexpr std::array<FacilityRow, 0> kFacilities = {};

// The indicator over a student's head: each Emoji field and what the generator builds for it,
// from world sprites and texts. A bar has child 0 its backdrop and child 1 the bar sprite; a ring
// child 0 the ring sprite (material "Ring"); the illness countdown child 2 its time text. The
// facility templates of the students take the subtree whole.
enum class IndicatorKind { Ring, CountdownRing, Bar, Bubble, Icon, Amount };
struct IndicatorPart {
  std::string_view field;
  IndicatorKind kind;
  std::string_view color;  // the bar's or icon's colour
};
constexpr std::array<IndicatorPart, 15> kIndicator = {{
    {"objProgress", IndicatorKind::Ring, "#3ec1ff"},
    {"objSubjectOne", IndicatorKind::Bar, "#4caf50"},
    {"objSubjectTwo", IndicatorKind::Bar, "#4caf50"},
    {"objSubjectThree", IndicatorKind::Bar, "#4caf50"},
    {"objSubjectFour", IndicatorKind::Bar, "#4caf50"},
    {"objMoto", IndicatorKind::Bar, "#4caf50"},
    {"objYLJ", IndicatorKind::Bar, "#4caf50"},
    {"objWJJ", IndicatorKind::Bar, "#4caf50"},
    {"objZTC", IndicatorKind::Bar, "#4caf50"},
    {"objZZJ", IndicatorKind::Bar, "#4caf50"},
    {"objRepletion", IndicatorKind::Bar, "#ff9800"},
    {"Toast", IndicatorKind::Bubble, "#ffffff"},
    {"objIll", IndicatorKind::Icon, "#e53935"},
    {"Text", IndicatorKind::Amount, "#ffd54f"},
    {"objIllProgress", IndicatorKind::CountdownRing, "#e53935"},
}};
// Where it floats over a student (whose root is at scale 0.01), in the student's local units.
constexpr double kIndicatorHeight = 230;

// Staff templates: which component a template of a staff row gets.
constexpr std::string_view kReceptionistPrefix = "qiantai", kSaleManPrefix = "shouyinyuan";
constexpr std::array<std::string_view, 3> kStaffClips = {"idle1", "idle2", "sitidle1"};
constexpr int kPasserByStaffRow = 8;

// Staff templates whose actor is a car ground's own class: the clips it plays beyond the idle
// ones, and whether it walks by path finding (garage maintainers walk to the cars).
struct GroundStaffKind {
  std::string_view prefix, type;
  std::array<std::string_view, 3> clips;  // empty entries are skipped
  bool walks;
};
constexpr std::array<GroundStaffKind, 3> kCarGroundStaff = {{
    {"jiaolianer", "Cocah4Two", {"run", "command1", "command2"}, false},
    {"jiaoliansan", "Cocah4Three", {"run", "", ""}, false},
    {"weixiugong", "Maintainer", {"runandtool", "repair", ""}, true},
}};

}  // namespace scenes
