// The shipped design data: every table and game-data file of content/ loads, and the pieces
// that refer to each other agree (equipment entries, staff types, buff ids, task targets,
// advert placements, localisation keys, stored-setting key names).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/records/game_data_files.hpp"
#include "engine/core/json.hpp"
#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_extension.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "data/tables/dr_exam_result.hpp"
#include "data/tables/dr_map_unlock.hpp"
#include "data/tables/dr_scene.hpp"
#include "data/tables/dr_staff.hpp"
#include "data/tables/dr_staff_buff.hpp"
#include "data/tables/dr_task.hpp"
#include "data/text/localization.hpp"
#include "services/ads_type.hpp"

namespace {

using namespace GF;

// What the game code looks up by name in the design data.
const std::vector<std::string> kBuildingsOfMap[3] = {
    {"M1baomingchu", "M1kemu1", "M1kemu2", "M1kemu3", "M1kemu4", "M1canting", "M1weishengjian", "M1weixiuchang"},
    {"M2baomingchu", "M2kemu1", "M2kemu2", "M2canting", "M2weishengjian", "M2shangdian", "M2yiwushi"},
    {"M3baomingchu", "M3lilunkejiaoshi", "M3yalujichangdi", "M3wajuejichangdi", "M3zhatuchechangdi",
     "M3zhuangzaijichangdi", "M3shicaochangdi", "M3canting", "M3weishengjian"},
};

// The staff market's choice of staff row by building.
const std::map<std::string, int> kStaffRowOfBuilding = {
    {"M1kemu1", 1}, {"M1kemu2", 2}, {"M1kemu3", 3}, {"M1kemu4", 4}, {"M1weixiuchang", 5}, {"M1canting", 6},
    {"M1baomingchu", 7}, {"M2kemu1", 9}, {"M2kemu2", 10}, {"M2yiwushi", 11}, {"M2canting", 12},
    {"M2baomingchu", 13}, {"M2shangdian", 14}, {"M3lilunkejiaoshi", 15}, {"M3wajuejichangdi", 16},
    {"M3zhuangzaijichangdi", 17}, {"M3zhatuchechangdi", 18}, {"M3yalujichangdi", 19}, {"M3shicaochangdi", 20},
    {"M3baomingchu", 21}, {"M3canting", 22},
};

// Coach types the exam result compares to add their buffs to the pass rates.
const std::vector<std::string> kExamCoachTypes = {
    "keyijiaolian",   "keerjiaolian",   "kesanjiaolian", "kesijiaolian",   "M2keyijiaolian",
    "M2keerjiaolian", "M3YLJjiaolian",  "M3WJJtongguolv", "M3ZTCtongguolv", "M3ZZJtongguolv",
};

// Buff ids the facilities and grounds apply.
const std::vector<int> kBuffIdsInUse = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17,
                                        18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 34, 35, 36, 37, 38, 39,
                                        40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 56, 57};

// Localisation keys the game code and window templates name.
const std::vector<std::string> kNamedKeys = {
    "90019",     "90519",     "90520",     "92011",     "92013",     "92014",     "92022",  "93001",
    "93002",     "93003",     "93004",     "93005",     "93006",     "93007",     "930091", "930092",
    "930093",    "930094",    "93025",     "93026",     "93027",     "93030",     "93032",  "93033",
    "93034",     "93035",     "95000",     "95001",     "95002",     "95003",     "95004",  "95005",
    "95006",     "95007",     "95008",     "95009",     "95010",     "95011",     "95012",  "95013",
    "NewGuide01", "NewGuide02", "Guide05",  "Guide06_1", "Guide06_2", "Guide06_3", "Guide08_1", "Guide08_2",
    "Guide08_3", "Guide9_1",  "Guide9_2",  "Guide12_0", "Guide2_5",  "Guide2_6",  "Guide2_7", "Guide2_8",
    "Guide2_9",  "敬请期待!",
};

// Property indices of equipment levels (7 is not used).
bool KnownProperty(int index) { return index >= 1 && index <= 14 && index != 7; }

// rfind with position 0 can match at the start alone, so this is a prefix test. "M1kemu1" gives 0,
// the index used by kBuildingsOfMap and Tasks; a name without one of the three prefixes gives -1.
int MapOfName(const std::string& name) {
  if (name.rfind("M1", 0) == 0) return 0;
  if (name.rfind("M2", 0) == 0) return 1;
  if (name.rfind("M3", 0) == 0) return 2;
  return -1;
}

// Loads the package once for all tests of this file.
class ContentTest : public ::testing::Test {
 protected:
  // Runs once, before the first test. Failures are collected here and reported by
  // EveryTableAndFileLoads, so one bad table doesn't keep the checks of the others from running.
  static void SetUpTestSuite() {
    tables_ = new DataTableManager(GAME_CONTENT_DIR);
    // Loading continues past a failed table. The kept text joins table name and error, which is
    // what the failure message shows.
    for (const TableLoadResult& r : tables_->LoadAllFromFiles()) {
      if (!r.ok) loadErrors_.push_back(r.tableName + ": " + r.error);
    }
    files_ = new GameDataFiles(GameDataFiles::Load(GAME_CONTENT_DIR));
    localization_ = new Localization::LoadResult(Localization::LoadRows(GAME_CONTENT_DIR));
  }
  // Rows and pointers handed out by the helpers belong to these objects and die here. Clearing the
  // pointers and the error list matters when the suite is repeated in one process: old errors
  // would otherwise be reported again.
  static void TearDownTestSuite() {
    delete tables_;
    delete files_;
    delete localization_;
    tables_ = nullptr;
    files_ = nullptr;
    localization_ = nullptr;
    loadErrors_.clear();
  }

  // A missing table gives an empty list, so loops over it pass without checking anything.
  // EveryTableAndFileLoads is the test that reveals this; look at its result first. The empty list
  // is static because a reference to it is returned.
  template <class T>
  static const std::vector<const T*>& Rows() {
    static const std::vector<const T*> empty;
    const DataTable<T>* t = tables_->GetDataTable<T>();
    return t ? t->GetAllDataRows() : empty;
  }
  // A linear search by exact name that returns null when nothing matches, so callers have to test
  // the result. EquipmentRowsAreConsistent demands unique names, which makes the first match the
  // sole one.
  static const DREquipment* EquipmentRow(const std::string& name) {
    for (const DREquipment* e : Rows<DREquipment>())
      if (e->Name() == name) return e;
    return nullptr;
  }
  static const DRBuilding* BuildingRow(const std::string& name) {
    for (const DRBuilding* b : Rows<DRBuilding>())
      if (b->Name() == name) return b;
    return nullptr;
  }
  // Builds a new set on each call; the tests that look types up per row keep it in a local. The
  // value "0" in an equipment row stands for no staff and is handled by the callers, not looked up
  // here.
  static std::set<std::string> StaffTypes() {
    std::set<std::string> types;
    for (const DRStaff* s : Rows<DRStaff>()) types.insert(s->Type());
    return types;
  }
  static bool HasKey(const std::string& key) {
    for (const LocalizationData& row : localization_->rows)
      if (row.Key == key) return true;
    return false;
  }
  template <class Task>
  static std::vector<const DRTaskRow*> TasksOf() {
    // The pointers are copied one by one, because a vector of pointers to a map's own task type
    // doesn't convert to a vector of pointers to the common base.
    std::vector<const DRTaskRow*> out;
    for (const Task* t : Rows<Task>()) out.push_back(t);
    return out;
  }
  // Expects 0, 1 or 2. Any other index falls through to the third map's tasks.
  static std::vector<const DRTaskRow*> Tasks(int mapIndex) {
    if (mapIndex == 0) return TasksOf<DRMap1Task>();
    if (mapIndex == 1) return TasksOf<DRMap2Task>();
    return TasksOf<DRMap3Task>();
  }
  // Experience the fifth star needs (the map's TotalExp): a fully bought map (buildings 20 each,
  // every equipment level 1) less what the default levels carry (the scene's DefaultExp), since
  // the star count starts from zero at the default levels.
  static int FiveStarExperience(int mapIndex) {
    // Example: a building with DefaultLevel 0 adds 20, one with DefaultLevel 1 adds 0. A piece
    // with 5 levels that starts at level 1 adds 5 - 1 = 4, and one that starts at 0 adds the full
    // 5.
    int total = 0;
    for (const DRBuilding* b : Rows<DRBuilding>()) {
      if (MapOfName(b->Name()) != mapIndex) continue;
      total += 20 - 20 * b->DefaultLevel();
      for (const DefaultEquipmentData& entry : b->Equipment().Equipments) {
        const DREquipment* e = EquipmentRow(entry.Id);
        // An entry without a row is passed over here because another test reports it. The size is
        // cast to int first, so that the subtraction is done with signed numbers.
        if (e) total += static_cast<int>(e->LevelProperty().Propertys.size()) - entry.Level;
      }
    }
    return total;
  }

  // Shared by the tests of the suite, which should only read them: a change made by one test would
  // be seen by those that run after it.
  static inline DataTableManager* tables_ = nullptr;
  static inline GameDataFiles* files_ = nullptr;
  static inline Localization::LoadResult* localization_ = nullptr;
  static inline std::vector<std::string> loadErrors_;
};

TEST_F(ContentTest, EveryTableAndFileLoads) {
  // ADD_FAILURE doesn't end the test, so one run lists every broken table and file.
  for (const std::string& e : loadErrors_) ADD_FAILURE() << e;
  // Catches a table that is named in the list but was not loaded and left no error text either.
  EXPECT_EQ(tables_->TableCount(), DataTableExtension::DataTableNames.size());
  for (const std::string& e : files_->errors) ADD_FAILURE() << e;
  EXPECT_TRUE(localization_->ok) << localization_->error;
}

TEST_F(ContentTest, IdsRunFromOneWithoutGapsWhereTheyAreWalked) {
  // Row i must have id i + 1, so gaps and a wrong order both fail. With ids 1, 2, 4 the row at
  // index 2 fails, as 4 is not 3. An empty list passes, which is why the task tables are tested
  // for emptiness separately.
  auto check = [](const char* table, std::vector<int> ids) {
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], static_cast<int>(i) + 1) << table << " row " << i;
  };
  std::vector<int> ids;
  for (auto* r : Rows<DRBuilding>()) ids.push_back(r->Id());
  check("Building", ids);
  // check took a copy, so the vector still holds the building ids and has to be emptied before it
  // is used again.
  ids.clear();
  for (auto* r : Rows<DREquipment>()) ids.push_back(r->Id());
  check("Equipment", ids);
  for (int map = 0; map < 3; ++map) {
    ids.clear();
    // Each map has a task table of its own, and the ids start at 1 again in each.
    for (auto* r : Tasks(map)) ids.push_back(r->Id());
    EXPECT_FALSE(ids.empty()) << "map " << map + 1 << " has no tasks";
    check("task table", ids);
  }
}

TEST_F(ContentTest, SceneRowsOfTheThreeMaps) {
  const DataTable<DRScene>* scenes = tables_->GetDataTable<DRScene>();
  ASSERT_NE(scenes, nullptr);
  // The rows don't follow the map numbers: Map1 is row 2, Map2 row 4 and Map3 row 5. The name is
  // searched for inside the asset name, which may therefore hold more than the map's name.
  const std::pair<int, const char*> maps[] = {{2, "Map1"}, {4, "Map2"}, {5, "Map3"}};
  for (auto [row, name] : maps) {
    const DRScene* s = scenes->GetDataRow(row);
    ASSERT_NE(s, nullptr) << "scene row " << row;
    EXPECT_NE(s->AssetName().find(name), std::string::npos) << "scene row " << row;
  }
}

TEST_F(ContentTest, EveryNamedBuildingHasARowWithTextsAndEquipment) {
  // The two sets are compared in both directions. A row that the lists don't know fails inside the
  // loop with its name, and a listed building without a row fails in the final comparison.
  std::set<std::string> expected;
  for (const auto& map : kBuildingsOfMap) expected.insert(map.begin(), map.end());
  std::set<std::string> found;
  for (const DRBuilding* b : Rows<DRBuilding>()) {
    EXPECT_TRUE(found.insert(b->Name()).second) << "building listed twice: " << b->Name();
    EXPECT_TRUE(expected.count(b->Name())) << "building no part names: " << b->Name();
    EXPECT_GE(b->Des().size(), 2u) << b->Name();
    // FiveStarExperience depends on this range: it adds 20 - 20 * level, which would turn negative
    // from level 2 on.
    EXPECT_TRUE(b->DefaultLevel() == 0 || b->DefaultLevel() == 1) << b->Name();
    // Without this a building with an empty equipment list would slip through the other tests,
    // whose loops over the entries would have nothing to check.
    EXPECT_FALSE(b->Equipment().Equipments.empty()) << b->Name();
    for (int p : b->Property()) EXPECT_TRUE(KnownProperty(p)) << b->Name() << " property " << p;
  }
  EXPECT_EQ(found, expected);
}

TEST_F(ContentTest, EveryEquipmentEntryNamesAnEquipmentRowWithinItsLevels) {
  for (const DRBuilding* b : Rows<DRBuilding>()) {
    // Name and index together identify a piece. The same equipment may stand in a building several
    // times, as long as the indices differ.
    std::set<std::pair<std::string, int>> pieces;
    for (const DefaultEquipmentData& entry : b->Equipment().Equipments) {
      const DREquipment* e = EquipmentRow(entry.Id);
      // Fatal, because e is dereferenced below. It ends the whole test, so later buildings go
      // unchecked until the missing row is there.
      ASSERT_NE(e, nullptr) << b->Name() << " names missing equipment " << entry.Id;
      EXPECT_TRUE(pieces.insert({entry.Id, entry.Index}).second) << b->Name() << " repeats " << entry.Id << entry.Index;
      EXPECT_GE(entry.Level, 0);
      // Level 0 is allowed, and the highest level equals the number of property entries: a row
      // with 5 entries allows 0 to 5. Level n thus belongs to entry n - 1.
      EXPECT_LE(entry.Level, static_cast<int>(e->LevelProperty().Propertys.size())) << entry.Id;
    }
  }
}

TEST_F(ContentTest, EquipmentRowsAreConsistent) {
  std::set<std::string> names;
  const std::set<std::string> staffTypes = StaffTypes();
  for (const DREquipment* e : Rows<DREquipment>()) {
    const std::string& n = e->Name();
    EXPECT_TRUE(names.insert(n).second) << "equipment listed twice: " << n;
    // The GUID is name + index: a name ending in a digit could read as another name's GUID.
    ASSERT_FALSE(n.empty());
    // Example: name "desk1" with index 2 and name "desk" with index 12 would both give "desk12".
    // The cast is needed because isdigit is undefined for negative values, which a non-ASCII byte
    // in a plain char can be.
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(n.back()))) << n;
    EXPECT_GE(e->Des().size(), 2u) << n;
    const size_t levels = e->LevelProperty().Propertys.size();
    EXPECT_GE(levels, 1u) << n;
    // Prices are matched to levels by position, so a list that is too short or too long would
    // leave a level without a price or a price without a level.
    EXPECT_EQ(e->Cost().size(), levels) << n << ": one price per level";
    for (int c : e->Cost()) EXPECT_GT(c, 0) << n;
    // Gathers the property indices over all levels of the row. A property listed in PropertyId
    // passes if at least one level carries it; it need not be present in each.
    std::set<int> indices;
    for (const PropertyData& level : e->LevelProperty().Propertys)
      for (const PropertyLevelData& p : level.LevelDatas) {
        EXPECT_TRUE(KnownProperty(p.Index)) << n << " property " << p.Index;
        EXPECT_GE(p.Value, 0) << n;
        indices.insert(p.Index);
      }
    for (int p : e->PropertyId()) EXPECT_TRUE(indices.count(p)) << n << " shows property " << p << " it lacks";
    EXPECT_TRUE(e->StaffId() == "0" || staffTypes.count(e->StaffId())) << n << " staff " << e->StaffId();
    // One facing may serve all places, otherwise each place needs its own. With 4 places, 1 or 4
    // facings pass and 2 fail. Rows without places are not restricted.
    if (!e->StudentPos().empty()) {
      EXPECT_FALSE(e->StudentRotate().empty()) << n;
      EXPECT_TRUE(e->StudentRotate().size() == 1 || e->StudentRotate().size() == e->StudentPos().size()) << n;
    }
  }
}

TEST_F(ContentTest, LinksAndDependenciesNamePiecesOfTheSameBuilding) {
  for (const DRBuilding* b : Rows<DRBuilding>()) {
    // Two views of the same entries: pieces for links that need the exact partner, kinds for links
    // that ask just for the name.
    std::set<std::pair<std::string, int>> pieces;
    std::set<std::string> kinds;
    for (const DefaultEquipmentData& entry : b->Equipment().Equipments) {
      pieces.insert({entry.Id, entry.Index});
      kinds.insert(entry.Id);
    }
    for (const DefaultEquipmentData& entry : b->Equipment().Equipments) {
      const DREquipment* e = EquipmentRow(entry.Id);
      ASSERT_NE(e, nullptr);
      // The partner must have the same index as the piece itself. If the entry with index 2 names
      // a partner, the building has to hold that partner with index 2 too; one with index 1 isn't
      // enough.
      if (!e->InteractOne().empty()) {
        EXPECT_TRUE(pieces.count({e->InteractOne(), entry.Index})) << b->Name() << ": " << entry.Id << entry.Index;
      }
      if (!e->Dependency().empty()) {
        EXPECT_TRUE(pieces.count({e->Dependency(), entry.Index})) << b->Name() << ": " << entry.Id << entry.Index;
      }
      // Here the index plays no part: one piece of the named kind anywhere in the building
      // satisfies the link. Empty elements in the list count as no link.
      for (const std::string& other : e->InteractAll()) {
        if (!other.empty()) {
          EXPECT_TRUE(kinds.count(other)) << b->Name() << ": " << entry.Id << " links " << other;
        }
      }
    }
  }
}

TEST_F(ContentTest, PracticeGroundsHoldWhatTheirPartsNeed) {
  // Stations that seat or place a student need a place offset and a facing.
  for (const char* station : {"M1kemu1_diannao", "M1kemu4_diannao", "M2kemu1_diannao", "M1baomingchu_zhuozi",
                              "M1baomingchu_yizi", "M1canting_guitai", "M1canting_canzhuo",
                              "M3lilunkejiaoshi_zhuoyi", "M2yiwushi_bingchuang", "M2shangdian_shouyintai"}) {
    const DREquipment* e = EquipmentRow(station);
    ASSERT_NE(e, nullptr) << station;
    // The facing isn't tested here, because EquipmentRowsAreConsistent already demands one for
    // every row that has places.
    EXPECT_FALSE(e->StudentPos().empty()) << station;
  }
  // The practical-operation ground runs exactly four vehicles, all built from the start.
  const DRBuilding* sc = BuildingRow("M3shicaochangdi");
  ASSERT_NE(sc, nullptr);
  // Each entry is one vehicle, so the entries are counted and not the rows. The scene validator
  // demands the same number of models, hence a fifth vehicle needs a change there as well.
  int vehicles = 0;
  for (const DefaultEquipmentData& entry : sc->Equipment().Equipments)
    if (entry.Id == "M3shicaochangdi_shicaoche") {
      ++vehicles;
      EXPECT_GE(entry.Level, 1);
    }
  EXPECT_EQ(vehicles, 4);
  // The toilets tell urinals by their name.
  bool urinal = false;
  // One row with this part in its name is enough. Renaming the equipment would leave the toilets
  // without a urinal to recognise, although the tables would still load.
  for (const DREquipment* e : Rows<DREquipment>()) urinal |= e->Name().find("nanxiaobianchi") != std::string::npos;
  EXPECT_TRUE(urinal);
}

TEST_F(ContentTest, StartingBuildingsOfferAStaffSlot) {
  // The tutorial hires for the first staff slot of these buildings right away.
  for (const char* name : {"M1baomingchu", "M1kemu1", "M2baomingchu", "M3baomingchu", "M3lilunkejiaoshi"}) {
    const DRBuilding* b = BuildingRow(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->DefaultLevel(), 1) << name;
    // A slot counts if the piece is already there at the start, Level above 0, and its row names a
    // staff type. A staffed piece at level 0 doesn't help, since it would have to be bought before
    // anyone can be hired for it.
    bool slot = false;
    for (const DefaultEquipmentData& entry : b->Equipment().Equipments) {
      const DREquipment* e = EquipmentRow(entry.Id);
      slot |= e && entry.Level > 0 && e->StaffId() != "0";
    }
    EXPECT_TRUE(slot) << name;
  }
}

TEST_F(ContentTest, StaffRowsFitTheirBuildings) {
  const DataTable<DRStaff>* staff = tables_->GetDataTable<DRStaff>();
  ASSERT_NE(staff, nullptr);
  for (const auto& [building, rowId] : kStaffRowOfBuilding) {
    // The number is the id of the staff row. A building whose row is missing ends the test, as the
    // row's type is needed for each of its slots below.
    const DRStaff* row = staff->GetDataRow(rowId);
    ASSERT_NE(row, nullptr) << "staff row " << rowId << " for " << building;
    const DRBuilding* b = BuildingRow(building);
    ASSERT_NE(b, nullptr) << building;
    int slots = 0;
    for (const DefaultEquipmentData& entry : b->Equipment().Equipments) {
      const DREquipment* e = EquipmentRow(entry.Id);
      // Pieces without staff are passed over, and so are entries whose row is missing, which
      // another test reports.
      if (!e || e->StaffId() == "0") continue;
      ++slots;
      // The market picks one staff row per building, so the slots of a building must all want that
      // row's type. A slot of a second type could never be filled from the market.
      EXPECT_EQ(e->StaffId(), row->Type()) << entry.Id << " in " << building;
    }
    EXPECT_GT(slots, 0) << building << " has a market row but no staff slot";
    EXPECT_EQ(b->NeedStaff(), 1) << building;
  }
  // Buildings the market has no row for take no staff.
  for (const DRBuilding* b : Rows<DRBuilding>()) {
    // The reverse direction: M1weishengjian, for example, is not in the list, so each of its
    // pieces must have "0" as staff. A new staffed building has to be entered in
    // kStaffRowOfBuilding, or it fails here.
    if (kStaffRowOfBuilding.count(b->Name())) continue;
    for (const DefaultEquipmentData& entry : b->Equipment().Equipments) {
      const DREquipment* e = EquipmentRow(entry.Id);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->StaffId(), "0") << entry.Id;
    }
  }
  // The exam compares these strings with the staff types, so a renamed type would silently drop
  // its buff from the pass rates.
  for (const std::string& type : kExamCoachTypes) EXPECT_TRUE(StaffTypes().count(type)) << type;
}

TEST_F(ContentTest, StaffModelsCarryTheSexDigitAndPassersByExist) {
  for (const DRStaff* s : Rows<DRStaff>()) {
    EXPECT_FALSE(s->Name().empty()) << "staff row " << s->Id();
    for (const std::string& model : s->Name()) {
      // The digit is whatever follows the first underscore: "xueyuannan1_1" gives "1". A name with
      // two underscores, such as "a_b_1", gives "b_1" and fails.
      const size_t cut = model.find('_');
      // Has to come before substr: npos + 1 wraps round to 0, and the whole name would be taken
      // for the digit.
      ASSERT_NE(cut, std::string::npos) << model;
      const std::string sex = model.substr(cut + 1);
      EXPECT_TRUE(sex == "0" || sex == "1") << model;
    }
  }
  // Row 8 holds the passers-by and not staff for hire, which is why kStaffRowOfBuilding skips that
  // number and the buff test below makes an exception for it.
  const DRStaff* passersBy = tables_->GetDataTable<DRStaff>()->GetDataRow(8);
  ASSERT_NE(passersBy, nullptr);
  // The tutorial's guide student uses one of the passer-by models.
  EXPECT_NE(std::find(passersBy->Name().begin(), passersBy->Name().end(), "xueyuannan1_1"), passersBy->Name().end());
}

TEST_F(ContentTest, BuffPoolsDrawFromExistingBuffsAndCanBeFilled) {
  const DataTable<DRStaffBuff>* buffs = tables_->GetDataTable<DRStaffBuff>();
  ASSERT_NE(buffs, nullptr);
  for (const DRStaff* s : Rows<DRStaff>()) {
    for (int star = 0; star < DRStaff::kStarGrades; ++star) {
      const StaffBuff& pool = s->StarProperty(star);
      // Repeats are removed before counting, so that the pool can supply BuffCount different
      // buffs. A pool of 3, 3, 5 with a count of 3 has two distinct ids and fails.
      const std::set<int> distinct(pool.BuffsId.begin(), pool.BuffsId.end());
      EXPECT_GE(static_cast<int>(distinct.size()), pool.BuffCount) << "staff row " << s->Id() << " star " << star;
      for (int id : pool.BuffsId) EXPECT_NE(buffs->GetDataRow(id), nullptr) << "staff row " << s->Id() << " buff " << id;
      // Staff for hire must draw at least one buff at every star grade. The passers-by of row 8
      // may have none.
      if (s->Id() != 8) {
        EXPECT_GE(pool.BuffCount, 1) << "staff row " << s->Id() << " star " << star;
      }
    }
  }
  // The facilities use these numbers directly in code, so a row deleted from the table would not
  // be noticed by any check of the tables among themselves.
  for (int id : kBuffIdsInUse) EXPECT_NE(buffs->GetDataRow(id), nullptr) << "buff " << id;
  for (const DRStaffBuff* b : Rows<DRStaffBuff>()) {
    EXPECT_FALSE(b->Des().empty()) << b->Id();
    for (int star = 0; star < DRStaffBuff::kStarGrades; ++star) {
      const std::vector<float>& range = b->StarValue(star);
      // Fatal, because elements 0 and 1 are read next as lower and upper bound. Equal bounds are
      // accepted and give a fixed value.
      ASSERT_GE(range.size(), 2u) << "buff " << b->Id() << " star " << star;
      EXPECT_LE(range[0], range[1]) << "buff " << b->Id() << " star " << star;
    }
  }
  // The tutorial's receptionist draws one registration-time buff.
  EXPECT_NE(buffs->GetDataRow(18), nullptr);
}

TEST_F(ContentTest, TasksNameWhatTheirMapHas) {
  const std::set<std::string> staffTypes = StaffTypes();
  for (int map = 0; map < 3; ++map) {
    for (const DRTaskRow* t : Tasks(map)) {
      // Adds map and task number to every failure inside the loop, including the checks that have
      // no message of their own.
      SCOPED_TRACE("map " + std::to_string(map + 1) + " task " + std::to_string(t->Id()));
      EXPECT_FALSE(t->Des1().empty());
      EXPECT_FALSE(t->Des2().empty());
      EXPECT_GT(t->RewardValue(), 0);
      // The task type decides what Target means: a building for 0, an equipment row for 1, a staff
      // type for 2. Types 3 and 5 are judged by Number alone. A new type needs a case here, since
      // default fails.
      switch (t->TaskType()) {
        case 0: {
          const DRBuilding* b = BuildingRow(t->Target());
          ASSERT_NE(b, nullptr) << t->Target();
          // A target on another map would exist in the table and still be out of reach for the
          // player, so the name's prefix is compared with the map of the task.
          EXPECT_EQ(MapOfName(b->Name()), map);
          break;
        }
        case 1: {
          const DREquipment* e = EquipmentRow(t->Target());
          ASSERT_NE(e, nullptr) << t->Target();
          EXPECT_EQ(MapOfName(e->Name()), map);
          // A level above the number of property entries could never be bought, and the task would
          // stay open for good.
          EXPECT_LE(t->Level(), static_cast<int>(e->LevelProperty().Propertys.size()));
          break;
        }
        case 2: {
          EXPECT_TRUE(staffTypes.count(t->Target())) << t->Target();
          // The go action walks the building named by Eid for a free slot of that type.
          const DRBuilding* b = BuildingRow(t->Eid());
          ASSERT_NE(b, nullptr) << t->Eid();
          EXPECT_EQ(MapOfName(b->Name()), map);
          // Counts the slots of the wanted type in that building, whatever their starting level.
          // With 2 such slots a task that asks for 3 staff fails, as it could not be met there.
          int slots = 0;
          for (const DefaultEquipmentData& entry : b->Equipment().Equipments) {
            const DREquipment* e = EquipmentRow(entry.Id);
            if (e && e->StaffId() == t->Target()) ++slots;
          }
          EXPECT_GE(slots, t->Number());
          break;
        }
        case 3:
          EXPECT_GT(t->Number(), 0);
          break;
        // Both ends are included: 1 and 5 pass, 0 and 6 fail.
        case 5:
          EXPECT_GE(t->Number(), 1);
          EXPECT_LE(t->Number(), 5);
          break;
        default:
          // Type 4 counts graduates, which nothing raises: such a task could never be met.
          ADD_FAILURE() << "task type " << t->TaskType();
      }
    }
  }
}

TEST_F(ContentTest, DataKeysNeverCollideInTheStoredSettings) {
  // Building names, equipment GUIDs (with their staff and car keys) and task texts are all keys
  // of the one stored-settings space.
  std::map<std::string, std::string> owner;
  // emplace leaves an existing entry alone, so on a clash the iterator points to the first owner
  // and the message can name both sides.
  auto claim = [&](const std::string& key, const std::string& who) {
    auto [it, fresh] = owner.emplace(key, who);
    EXPECT_TRUE(fresh) << "key " << key << " of " << who << " is already " << it->second;
  };
  // The fixed keys have to be listed by hand; nothing here discovers them. A new constant in
  // PlayerData or StoredKeys must be added to one of these lists, or its clashes stay unseen.
  for (const std::string* fixed :
       {&PlayerData::Map1Money, &PlayerData::Map1StarCount, &PlayerData::Map1CurStudentCount,
        &PlayerData::Map1GraduateStudentCount, &PlayerData::Map1TotalStudentCount, &PlayerData::Map1ExamCD,
        &PlayerData::Map1MaxStudentCount, &PlayerData::Map1StudentData, &PlayerData::Map1TemporaryData,
        &PlayerData::Map1TaskData, &PlayerData::Map2Money, &PlayerData::Map2StarCount,
        &PlayerData::Map2CurStudentCount, &PlayerData::Map2GraduateStudentCount, &PlayerData::Map2TotalStudentCount,
        &PlayerData::Map2ExamCD, &PlayerData::Map2MaxStudentCount, &PlayerData::Map2StudentData,
        &PlayerData::Map2TemporaryData, &PlayerData::Map2TaskData, &PlayerData::Map3Money, &PlayerData::Map3StarCount,
        &PlayerData::Map3CurStudentCount, &PlayerData::Map3GraduateStudentCount, &PlayerData::Map3TotalStudentCount,
        &PlayerData::Map3ExamCD, &PlayerData::Map3MaxStudentCount, &PlayerData::Map3StudentData,
        &PlayerData::Map3TemporaryData, &PlayerData::Map3TaskData, &PlayerData::Diamond, &PlayerData::BGM,
        &PlayerData::SFX, &PlayerData::Vibrate, &PlayerData::OfflineTime, &StoredKeys::SceneId,
        &StoredKeys::GameTime})
    claim(*fixed, "the game");
  for (const std::string* fixed :
       {&StoredKeys::Guide, &StoredKeys::CanBreak, &StoredKeys::NewVersion, &StoredKeys::DicName,
        &StoredKeys::Language, &StoredKeys::FirstEnterGame, &StoredKeys::GameDay, &StoredKeys::TemporaryMoney,
        &StoredKeys::SuperStaff, &StoredKeys::Guide4New, &StoredKeys::GodManGuide, &StoredKeys::CarGuide,
        &StoredKeys::GuideRepair, &StoredKeys::FirstBuyCarage, &StoredKeys::UnlockMap3, &StoredKeys::SpeedUpGuide,
        &StoredKeys::StarGuide1, &StoredKeys::StarGuide2, &StoredKeys::StarGuide9, &StoredKeys::GetMoney99,
        &StoredKeys::AdsCount, &StoredKeys::ShowTemporary})
    claim(*fixed, "the game");
  // These keys are written as plain strings, so a key renamed in the game code won't break the
  // compilation here and has to be changed by hand.
  for (const char* fixed : {"StaffMarketMode", "MGHP", "MGTime", "TryMiniGame"}) claim(fixed, "the game");
  for (const DRBuilding* b : Rows<DRBuilding>()) {
    claim(StoredKeys::BuildingLevel(b->Name()), "building " + b->Name());
    claim(StoredKeys::MinGain(b->Name()), "income of " + b->Name());
    for (const DefaultEquipmentData& entry : b->Equipment().Equipments) {
      // Each piece takes three keys: the GUID itself and the staff and car keys derived from it.
      // They are claimed for every piece, whether or not it has staff or a car, so the test is
      // stricter than the game's actual use.
      const std::string guid = StoredKeys::EquipmentGuid(entry.Id, entry.Index);
      claim(guid, "equipment " + guid);
      claim(StoredKeys::EquipmentStaff(guid), "staff of " + guid);
      claim(StoredKeys::EquipmentCar(guid), "car of " + guid);
    }
  }
  // The key is made from the task's text, so two tasks with the same Des1 share it, even on
  // different maps. Showing one would then mark the other as shown. Give such tasks different
  // texts.
  for (int map = 0; map < 3; ++map)
    for (const DRTaskRow* t : Tasks(map)) claim(StoredKeys::TaskShown(t->Des1()), "task text");
}

TEST_F(ContentTest, RankingHasEveryTierWithTouchingScoreRanges) {
  // Filled while walking the rows and judged afterwards, so the order of the rows in the table
  // doesn't matter.
  std::map<int, std::pair<int, int>> range;  // tier -> lowest, highest score
  std::set<std::string> names;
  for (const DRExamResult* r : Rows<DRExamResult>()) {
    // The tiers are limited to 1 to 6 here, so six entries in the map later on prove that none is
    // missing. Fatal, since a stray tier would spoil that count.
    ASSERT_GE(r->Type(), 1) << r->Id();
    ASSERT_LE(r->Type(), 6) << r->Id();
    // Rows are kept by school name in the ranking panels, and the player's school is "Quillmont".
    EXPECT_TRUE(names.insert(r->Name()).second) << r->Name();
    EXPECT_NE(r->Name(), "Quillmont");
    EXPECT_FALSE(r->Photo().empty());
    EXPECT_NE(r->Photo(), "1") << "head 1 is the player's";
    // The first row of a tier sets both ends to its score, and later rows can only widen the
    // range. Scores 40, 0 and 99 in tier 6 leave 0 and 99, and tier 5 then has to begin at exactly
    // 100.
    auto [it, fresh] = range.emplace(r->Type(), std::make_pair(r->Score(), r->Score()));
    it->second.first = std::min(it->second.first, r->Score());
    it->second.second = std::max(it->second.second, r->Score());
  }
  // Must precede the reads below: operator[] would quietly create a missing tier with 0 and 0 and
  // let a gap look like data.
  ASSERT_EQ(range.size(), 6u);
  EXPECT_EQ(range[6].first, 0) << "a new school's score must fall in tier 6";
  // A score between two tiers' ranges would read as tier 6, so the ranges must touch.
  for (int tier = 6; tier > 1; --tier) EXPECT_EQ(range[tier].second + 1, range[tier - 1].first) << "tier " << tier;
}

TEST_F(ContentTest, MapGuideRowsForEveryShownMap) {
  const DataTable<DRMapUnlock>* guide = tables_->GetDataTable<DRMapUnlock>();
  ASSERT_NE(guide, nullptr);
  // Ids 1 to 4 include one more than the three maps that have buildings and tasks here, so the
  // guide needs a row for that one too.
  for (int id = 1; id <= 4; ++id) {
    const DRMapUnlock* row = guide->GetDataRow(id);
    ASSERT_NE(row, nullptr) << "map id " << id;
    EXPECT_GE(row->Des().size(), 2u) << id;
    EXPECT_FALSE(row->MapIcon().empty()) << id;
  }
  // The first map must be open to a new player, who has no stars.
  EXPECT_EQ(guide->GetDataRow(1)->StarUnlock(), 0);
  // The four-star guide sends the player to map id 3, the nine-star guide to map id 2.
  EXPECT_LE(guide->GetDataRow(3)->StarUnlock(), 4);
  // An upper limit and not an exact value: the map may open earlier than the guide, but if it
  // needed more than 9 stars the guide would lead to a locked map.
  EXPECT_LE(guide->GetDataRow(2)->StarUnlock(), 9);
}

TEST_F(ContentTest, EveryAdvertPlacementHasItsTuningRow) {
  // Counts the rows per placement. A missing id reads as 0 and a repeated one as 2 or more, so the
  // comparison with 1 finds both.
  std::map<int, int> rows;
  for (const AdsParameter& a : files_->adsParameters) ++rows[a.Id];
  for (int id = kFirstAdsType; id <= kLastAdsType; ++id) EXPECT_EQ(rows[id], 1) << "placement " << id;
  // Fatal for the ids read below, because row() dereferences the search result without comparing
  // it with the end. Add an id here before using it with row().
  for (int id : {1, 8, 10, 13, 15}) ASSERT_EQ(rows[id], 1) << "placement " << id;
  auto row = [&](int id) -> const AdsParameter& {
    return *std::find_if(files_->adsParameters.begin(), files_->adsParameters.end(),
                         [id](const AdsParameter& a) { return a.Id == id; });
  };
  EXPECT_GT(row(1).Parameter1, 0) << "money offers a day";
  EXPECT_GT(row(8).Parameter2, 0) << "seconds between pick-ups";
  EXPECT_GT(row(8).Parameter4, 0) << "lifetime of a pick-up";
  EXPECT_GT(row(10).Parameter4, 0) << "seconds of a speed-up";
  // Parameter5 is the lower end of the prize range and Parameter6 the upper; equal ends are
  // allowed.
  EXPECT_GE(row(13).Parameter6, row(13).Parameter5) << "scratch-card prize range";
  EXPECT_GT(row(15).Parameter1, 0) << "seconds per heart";
}

TEST_F(ContentTest, GameDataFilesHoldWhatTheirReadersNeed) {
  const Config& c = files_->config;
  EXPECT_GE(c.ExamScore.size(), 4u);
  EXPECT_GE(c.DelayAdsParam.size(), 4u);
  EXPECT_FALSE(c.MiniGameLevelID.empty());
  EXPECT_TRUE(c.FiveStaff >= 1 && c.FiveStaff <= 3);
  // Pointers let the loop pick a map's thresholds by the same index that FiveStarExperience takes.
  const std::vector<float>* exps[] = {&c.Map1Exp, &c.Map2Exp, &c.Map3Exp};
  for (int map = 0; map < 3; ++map) {
    const std::vector<float>& t = *exps[map];
    // Four thresholds for the first four stars; the fifth comes from FiveStarExperience. Fatal,
    // since elements 0 and 3 are read without a further check.
    ASSERT_EQ(t.size(), 4u) << "map " << map + 1;
    EXPECT_GT(t[0], 0);
    // Strictly rising: 100, 250, 250, 600 fails at index 2, because equal thresholds would grant
    // two stars at once.
    for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1], t[i]) << "map " << map + 1;
    // The fifth star is the fully bought map, so the fourth must come before it.
    EXPECT_LT(t[3], FiveStarExperience(map)) << "map " << map + 1;
  }
  EXPECT_EQ(files_->dailyDatas.size(), 7u);
  for (const DailyData& d : files_->dailyDatas) EXPECT_GT(d.RewardNumber, 0);

  // Event ids are strings, so "1" and "01" would count as different. The set finds repeats now and
  // answers below whether the four required ids are there.
  std::set<std::string> events;
  for (const NormalEventData& e : files_->normalEventDatas) {
    EXPECT_TRUE(events.insert(e.EventId).second) << "event " << e.EventId << " twice";
    EXPECT_GT(e.EventIntervalTime, 0) << e.EventId;
  }
  for (const char* id : {"1", "2", "3", "4"}) EXPECT_TRUE(events.count(id)) << "normal event " << id;
  for (const NormalEventData& e : files_->normalEventDatas) {
    // Event 4 has demands of its own: reward type 2 and at least three parameters. More parameters
    // are accepted.
    if (e.EventId == "4") {
      EXPECT_EQ(e.RewardType, 2);
      EXPECT_GE(e.Params.size(), 3u);
    }
  }
  // Must not be empty, or the template test below would loop over no pick-ups and pass without
  // checking one.
  EXPECT_FALSE(files_->pickEventDatas.empty());
  for (const PickEventData& p : files_->pickEventDatas) EXPECT_FALSE(p.ObjId.empty()) << p.EventId;

  const DicName& n = files_->dicName;
  // A set drops repeats, so equal sizes mean that no name occurs twice. Each list is tested on its
  // own; the same name may stand in two of them.
  for (const std::vector<std::string>* list : {&n.FirstName, &n.MaleName, &n.FamaleName}) {
    EXPECT_GE(list->size(), 30u);
    EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size()) << "names repeat";
  }
  EXPECT_FALSE(files_->localNotificationDatas.empty());
  EXPECT_FALSE(files_->toastDatas.empty());
}

// The templates the campus events and the map's windows create, with the component each needs.
TEST_F(ContentTest, TheCampusEventAndWindowTemplatesExistWithTheirComponents) {
  const std::filesystem::path bundles = std::filesystem::path(GAME_CONTENT_DIR) / "AssetBundle/Android";
  // A missing file is recorded as a failure and answered with an empty object, so the checks that
  // follow fail as well, but the parser isn't given empty text and the remaining templates are
  // still examined.
  auto read = [&](const std::string& rel) -> eng::Json {
    std::ifstream in(bundles / rel);
    EXPECT_TRUE(in) << rel << " is missing";
    std::stringstream text;
    text << in.rdbuf();
    return in ? eng::ParseJson(text.str()) : eng::Json::object();
  };
  // Looks at the node's own components and not at its children. A node without a component list
  // counts as having none.
  auto has = [](const eng::Json& node, const std::string& type) {
    for (const eng::Json& c : node.value("components", eng::Json::array()))
      if (c.value("type", "") == type) return true;
    return false;
  };
  for (const PickEventData& p : files_->pickEventDatas) {
    const eng::Json t = read("event/" + p.ObjId + ".json");
    EXPECT_TRUE(has(t, "PickObj")) << p.ObjId;
    // Layer and collider must be on the same direct child. A BoxCollider on the root, or on a
    // child in another layer, doesn't count.
    bool tapCollider = false;
    for (const eng::Json& child : t.value("children", eng::Json::array()))
      tapCollider |= child.value("layer", 0) == 15 && has(child, "BoxCollider");
    EXPECT_TRUE(tapCollider) << p.ObjId << ": a layer-15 collider on a child";
  }
  EXPECT_TRUE(has(read("character/godman.json"), "GodMan"));
  for (const char* effect : {"other/money.json", "other/diamond.json"}) EXPECT_TRUE(read(effect).contains("name")) << effect;
  // The root of a window's template must carry the component of the same name as the file. That
  // includes UIGamming, UITest and UIExamResult, which show nothing yet but are opened by the map
  // all the same.
  for (const char* window : {"UIMain", "UIGuide", "UIGo2MiniGame", "UIGamming", "UITest", "UIExamResult"}) {
    const eng::Json t = read(std::string("uiprefab/") + window + ".json");
    EXPECT_TRUE(has(t, window)) << window;
  }
}

TEST_F(ContentTest, EveryLocalisationKeyInUseExists) {
  // Uniqueness needs its own check, because HasKey stops at the first match and would never notice
  // a second row with the same key.
  std::set<std::string> keys;
  for (const LocalizationData& row : localization_->rows) {
    EXPECT_TRUE(keys.insert(row.Key).second) << "key " << row.Key << " twice";
    // Both languages are required for every row, also for keys that nothing in this test names.
    EXPECT_FALSE(row.Chinese.empty()) << row.Key;
    EXPECT_FALSE(row.English.empty()) << row.Key;
  }
  for (const std::string& k : kNamedKeys) EXPECT_TRUE(HasKey(k)) << k;
  // A bubble's Msg holds localisation keys and not the text itself, and each of them must exist.
  // An empty list would leave the bubble with nothing to say.
  for (const ToastData& t : files_->toastDatas) {
    EXPECT_FALSE(t.Msg.empty()) << "bubble " << t.Id;
    for (const std::string& k : t.Msg) EXPECT_TRUE(HasKey(k)) << "bubble " << t.Id << ": " << k;
  }
  for (const NormalEventData& e : files_->normalEventDatas)
    for (const std::string* k : {&e.Title, &e.Des}) EXPECT_TRUE(HasKey(*k)) << "event " << e.EventId << ": " << *k;
  // A pick-up names four keys, two of them for the plain and the doubled reward. Each is looked
  // up, so text typed directly into the data file fails here.
  for (const PickEventData& p : files_->pickEventDatas)
    for (const std::string* k : {&p.Title, &p.Des, &p.DesGet, &p.DesDoubled})
      EXPECT_TRUE(HasKey(*k)) << "pick-up " << p.EventId << ": " << *k;
}

}  // namespace
