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
    {"NpcPos", Count::AtLeast, 4, kAll},
    {"AIPos", Count::AtLeast, 6, kAll},
    {"BornPos", Count::AtLeast, 4, kAll},
    {"PickNode", Count::AtLeast, 5, kAll},
    {"GuidePos", Count::Exactly, 1, kAll},
    {"GodManPos", Count::Exactly, 1, kAll},
    {"GatePos", Count::Exactly, 1, kAll},
    {"TemporaryCarPos", Count::Exactly, 4, kAll},
    {"RegistrationPos", Count::Facility, 4, kAll},
    {"DiningHallPos", Count::Facility, 4, kAll},
    {"ToiletPos", Count::FacilityEvenQueue, 4, kAll},
    {"SubjectOnePos", Count::Facility, 1, 1 | 2},
    {"SubjectTwoPos", Count::Facility, 4, 1},
    {"SubjectThreePos", Count::Facility, 3, 1},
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
// its walk targets and the clips of its templates. A row naming a building row puts the
// facility's component on the building itself. Later work adds its rows.
struct FacilityRow {
  std::string_view equipment;  // the row name (equipment, or a building for the facility)
  std::string_view component;
  std::string_view fieldsJson;  // the component's fields, a JSON object
  int index = -1;               // only on the piece of this place among its name's pieces; -1: on every one
};
// The fields of a practice car: the parts the generator builds beside its level models.
constexpr std::string_view kPracticeCarFields =
    R"({"objEmoji": "objEmoji", "objBreakCar": "objBreakCar", "BreakEft": "BreakEft", "RepairEft": "RepairEft"})";
constexpr std::array<FacilityRow, 66> kFacilities = {{
    // Registration and theory.
    {"M1baomingchu", "Registration", "{}"},
    {"M2baomingchu", "Registration", "{}"},
    {"M3baomingchu", "Registration", "{}"},
    {"M1baomingchu_zhuozi", "Registration_OfficeTable", "{}"},
    {"M2baomingchu_zhuozi", "Registration_OfficeTable", "{}"},
    {"M3baomingchu_zhuozi", "Registration_OfficeTable", "{}"},
    {"M1baomingchu_yizi", "Registration_Chair", "{}"},
    {"M2baomingchu_yizi", "Registration_Chair", "{}"},
    {"M3baomingchu_yizi", "Registration_Chair", "{}"},
    {"M3lilunkejiaoshi", "Lilun", "{}"},
    {"M3lilunkejiaoshi_jiangtai", "Lilun_Platform", "{}"},
    {"M3lilunkejiaoshi_zhuoyi", "Lilun_Chair", "{}"},
    // Canteen and toilets, every map; shop and clinic, map 2: the buildings.
    {"M1canting", "DiningHall", "{}"},
    {"M2canting", "DiningHall", "{}"},
    {"M3canting", "DiningHall", "{}"},
    {"M1weishengjian", "Toilet", "{}"},
    {"M2weishengjian", "Toilet", "{}"},
    {"M3weishengjian", "Toilet", "{}"},
    {"M2shangdian", "Shop", "{}"},
    {"M2yiwushi", "Medical", "{}"},
    // Their pieces.
    {"M1canting_guitai", "DiningHall_Counter", "{}"},
    {"M1canting_canzhuo", "DiningHall_Table", "{}"},
    {"M2canting_guitai", "DiningHall_Counter", "{}"},
    {"M2canting_canzhuo", "DiningHall_Table", "{}"},
    {"M3canting_guitai", "DiningHall_Counter", "{}"},
    {"M3canting_canzhuo", "DiningHall_Table", "{}"},
    {"M1weishengjian_nanxiaobianchi", "Toilet_Man", "{}"},
    {"M1weishengjian_nandunkeng", "Toilet_Man", "{}"},
    {"M1weishengjian_nvdunkeng", "Toilet_Woman", "{}"},
    {"M1weishengjian_xishouchi", "Toilet_Washing", "{}"},
    {"M2weishengjian_nanxiaobianchi", "Toilet_Man", "{}"},
    {"M2weishengjian_nandunkeng", "Toilet_Man", "{}"},
    {"M2weishengjian_nvdunkeng", "Toilet_Woman", "{}"},
    {"M2weishengjian_xishouchi", "Toilet_Washing", "{}"},
    {"M3weishengjian_nanxiaobianchi", "Toilet_Man", "{}"},
    {"M3weishengjian_nandunkeng", "Toilet_Man", "{}"},
    {"M3weishengjian_nvdunkeng", "Toilet_Woman", "{}"},
    {"M3weishengjian_xishouchi", "Toilet_Washing", "{}"},
    // Shop and clinic, map 2.
    {"M2shangdian_huojia", "Shop_Sell", R"({"Offset": [0, 0.35, -1.5]})"},
    {"M2shangdian_shouyintai", "Shop_Cashier", "{}"},
    {"M2yiwushi_zhenzhuo", "Medical_Table", "{}"},
    {"M2yiwushi_changyi", "Medical_Chair", "{}"},
    {"M2yiwushi_bingchuang", "Medical_Bed", "{}"},
    // Map 3's machine and practical grounds: vehicles and tool cabinets.
    {"M3yalujichangdi_yaluji", "Yaluji_Yaluji", "{}"},
    {"M3wajuejichangdi_wajueji", "Wajueji_Wajueji", R"({"offsetX": 4})"},
    {"M3zhatuchechangdi_zhatuche", "Zhangtuche_ZhangtuChe", "{}"},
    {"M3zhuangzaijichangdi_zhuangzaiji", "Zhangzaiji_Zhuangzaiji", "{}"},
    {"M3shicaochangdi_shicaoche", "Shicao_che", R"({"Offset": [0, 0.35, 4]})"},
    {"M3yalujichangdi_gongjugui", "S3_Gongjugui", R"({"transMovePos": "../xunluo"})"},
    {"M3wajuejichangdi_gongjugui", "S3_Gongjugui", R"({"transMovePos": "../xunluo"})"},
    {"M3zhatuchechangdi_gongjugui", "S3_Gongjugui", R"({"transMovePos": "../xunluo"})"},
    {"M3zhuangzaijichangdi_gongjugui", "S3_Gongjugui", R"({"transMovePos": "../xunluo"})"},
    {"M3shicaochangdi_gongjugui", "S3_Gongjugui", R"({"transMovePos": "../xunluo"})"},
    // Map 1's car grounds: the roads by their place, the cars, the gate with its arms beside it.
    {"M1kemu2_daolu", "SubjectTwo_OneRoad", "{}", 0},
    {"M1kemu2_daolu", "SubjectTwo_TwoRoad", "{}", 1},
    {"M1kemu2_daolu", "SubjectTwo_ThreeRoad", "{}", 2},
    {"M1kemu2_che", "SubjectTwo_Car", kPracticeCarFields},
    {"M1kemu3_che", "SubjectThree_Car", kPracticeCarFields},
    {"M1kemu3_ganzi", "SubjectThree_Pole", R"({"objProgress": "objProgress", "In": "../zhagan/In", "Out": "../zhagan/Out"})"},
    // The garage and its pieces.
    {"M1weixiuchang", "Carage", "{}"},
    {"M1weixiuchang_yizi", "Carage_Chair", "{}"},
    {"M1weixiuchang_baoyang", "Carage_Upkeep", "{}"},
    {"M1weixiuchang_fadongji", "Garage_Engine", "{}"},
    {"M1weixiuchang_banjin", "Garage_Metal", "{}"},
    {"M1weixiuchang_penqi", "Carage_Paint", "{}"},
    {"M1weixiuchang_luntai", "Garage_Wheel", "{}"},
}};

// The passers-by and temporary students (staff row 8): their clips, and the length of "lineup";
// the services and grounds play the rest on the same figures.
struct ClipRow {
  std::string_view name;
  double length;
  bool loop;
};
constexpr std::array<ClipRow, 21> kStudentClips = {{
    {"walk", 1.0, true},
    {"run", 0.7, true},
    {"limpwalk", 1.2, true},
    {"idle1", 2.0, true},
    {"idle2", 2.4, false},
    {"lineup", 4.167, false},
    {"sitidle1", 3.0, true},
    {"lineupandfood", 2.0, true},
    {"checkout", 2.0, true},
    // At the services and the grounds.
    {"walkandfood", 1.0, true},
    {"siteat", 2.0, true},
    {"urinal", 2.0, true},
    {"squattoilet", 2.0, true},
    {"europeantoilet", 2.0, true},
    {"wash", 2.0, true},
    {"walkandbasket", 1.0, true},
    {"buyandchoise", 2.0, true},
    {"lie", 3.0, true},
    {"usepc1", 2.0, true},
    {"drive", 2.0, true},
    {"drivemotuo", 2.0, true},
}};
constexpr double kStudentSpeed = 7.5;

// Where students walk to at a piece (a nav node on the interior graph, joined to the facility's
// way in): a fixed offset per map, every place of the piece's row, its first place, the
// component's own "Offset" field, or a bed's approach by its yaw (turned: 90).
enum class WalkFrom { Offset, RowPlaces, FirstRowPlace, OffsetField, Bed };
struct WalkTargetRule {
  std::string_view suffix;  // the piece name's ending
  WalkFrom from;
  std::array<std::array<float, 3>, kMapCount> offset;
};
constexpr std::array<WalkTargetRule, 10> kWalkTargets = {{
    {"canting_guitai", WalkFrom::RowPlaces, {}},
    {"canting_canzhuo", WalkFrom::Offset, {{{3.5f, 0.35f, 0}, {3.5f, 0.35f, 0}, {3.5f, 0.35f, 0}}}},
    {"weishengjian_nanxiaobianchi", WalkFrom::Offset, {{{-5, 0.35f, 0}, {-3, 0.35f, 0}, {0, 0.35f, 3.5f}}}},
    {"dunkeng", WalkFrom::Offset, {{{-2.5f, 0.35f, 0}, {0, 0.35f, 3.5f}, {0, 0.35f, 3.5f}}}},
    {"weishengjian_xishouchi", WalkFrom::FirstRowPlace, {}},
    {"shangdian_huojia", WalkFrom::OffsetField, {}},
    {"shangdian_shouyintai", WalkFrom::Offset, {{{0, 0.35f, 5}, {0, 0.35f, 5}, {0, 0.35f, 5}}}},
    {"yiwushi_zhenzhuo", WalkFrom::Offset, {{{0, 0.35f, 7}, {0, 0.35f, 7}, {0, 0.35f, 7}}}},
    {"yiwushi_changyi", WalkFrom::Offset, {{{0, 0.35f, -2.5f}, {0, 0.35f, -2.5f}, {0, 0.35f, -2.5f}}}},
    {"yiwushi_bingchuang", WalkFrom::Bed, {}},
}};
constexpr std::array<float, 3> kTurnedBedApproach = {0, 0.35f, 6}, kBedApproach = {-6, 0.35f, 0};

// Grounds whose component sits on the building itself, with the cabinets' patrol points (offsets
// from the building, in a group "xunluo" beside the pieces).
struct GroundBuildingRow {
  std::string_view building, component;
  std::array<std::array<float, 2>, 3> patrol;
};
constexpr std::array<GroundBuildingRow, 5> kGroundBuildings = {{
    {"M3yalujichangdi", "S3YLJ", {{{-6, -3}, {0, -3.5f}, {6, -3}}}},
    {"M3wajuejichangdi", "S3WJJ", {{{-6, -3}, {0, -3.5f}, {6, -3}}}},
    {"M3zhatuchechangdi", "S3ZTC", {{{-6, -3}, {0, -3.5f}, {6, -3}}}},
    {"M3zhuangzaijichangdi", "S3ZZJ", {{{-6, -3}, {0, -3.5f}, {6, -3}}}},
    {"M3shicaochangdi", "S3SC", {{{-12, -4}, {0, -4.5f}, {12, -4}}}},
}};

// Vehicles whose level models play clips: the clips (the first is the work clip; empty names end
// the list), the receiver of their events on the model (none where empty) and the receiver's
// fields; the practical vehicles take their machine kind from their place among the pieces
// (kCarTypes), on the piece and on its receivers. A vehicle that breaks down carries, after its
// level models, the indicator (kCarIndicator), the broken models and the breakdown effects.
struct VehicleClip {
  std::string_view name;
  double length;
  bool loop;
};
struct VehicleModelRow {
  std::string_view equipment;
  std::array<VehicleClip, 9> clips;
  std::string_view receiver, receiverFieldsJson;
  bool carTypeByIndex;
  float useZ;  // the use point's offset along z where the piece gives it (offsetX, Offset); else 0
  bool breaksDown;
};
constexpr std::array<VehicleModelRow, 7> kVehicleModels = {{
    {"M3yalujichangdi_yaluji", {{{"yaluji_yalu", 36, false}}}, "YalujiEvent", "{}", false, 0, false},
    {"M3wajuejichangdi_wajueji", {{{"wajueji_watu", 36, false}}}, "WajuejiEvent", R"({"EftNode": "cheshen"})", false, 4, false},
    {"M3zhatuchechangdi_zhatuche", {{{"zhatuche_daotu", 36, false}}}, "ZhangtucheEvent", "{}", false, 0, false},
    {"M3zhuangzaijichangdi_zhuangzaiji", {{{"zhuangzaiji_zhuangtu", 36, false}}}, "ZhangzaijiEvent", "{}", false, 0, false},
    {"M3shicaochangdi_shicaoche", {{{"shicao", 36, false}}}, "ShicaoEvent", "{}", true, 4, false},
    // The manoeuvres of subject two, at clip speed 1.
    {"M1kemu2_che",
     {{{"start", 1.5, false}, {"drive", 1, true}, {"1", 4.4, false}, {"2", 13.833, false}, {"3", 4.967, false},
       {"4", 12.767, false}, {"5-1", 38.4, false}, {"5-2", 38.4, false}, {"5-3", 37.2, false}}},
     "", "{}", false, 0, true},
    {"M1kemu3_che", {{{"start", 1.5, false}, {"drive", 1, true}}}, "", "{}", false, 0, true},
}};
// A practice car's indicator: child 0 holds the broken icon, the repair ring ("_Fill"), the wrench
// and the countdown, in that order; the car's tap collider sits on the indicator (layer 15).
constexpr int kBrokenModels = 5;
constexpr float kCarIndicatorHeight = 1.6f;
// The road test's gate: its arms stand beside the piece in a group of this name (a piece's own
// children beyond its models are hidden when it loads), both across the road in front (-z) of the
// post: the way out's reaching along +z from its hinge (it opens to -90 about x), the way back's
// along -z (it opens to 90).
constexpr std::string_view kGatePiece = "M1kemu3_ganzi", kGateArms = "zhagan";
constexpr float kGateArmLength = 3.5f, kGateArmHeight = 1;
constexpr std::array<std::string_view, 4> kCarTypes = {"YLJ", "WJJ", "ZTC", "ZZJ"};
constexpr std::array<std::string_view, 5> kGroundEffects = {"drag", "put", "put2", "dust", "chetaiyin"};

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
// The staff of the practice grounds, by template name prefix: the class, the clips beside the
// idle ones (empty entries are skipped) with one length, and whether it walks the graphs.
struct GroundStaffKind {
  std::string_view prefix, type;
  std::array<std::string_view, 4> clips;
  double clipLength;
  bool walks;
};
constexpr std::array<GroundStaffKind, 7> kGroundStaff = {{
    {"jiaolianyi", "Coach4One", {"walk", "teach", "run", "command1"}, 1.0, false},
    {"jiaoliansi", "Cocah4Four", {"walk", "teach", "run", "command1"}, 1.0, false},
    {"motojiaolian", "Staff_Moto", {"walk", "teach", "run", "command1"}, 1.0, false},
    {"jiaolianer", "Cocah4Two", {"run", "command1", "command2", ""}, 1.0, false},
    {"jiaoliansan", "Cocah4Three", {"run", "", "", ""}, 1.0, false},
    {"weixiugong", "Maintainer", {"runandtool", "repair", "", ""}, 1.0, true},
    {"zhidaoyuan", "S3Staff", {"walk", "teach", "command1", "command2"}, 1.5, false},
}};

}  // namespace scenes
