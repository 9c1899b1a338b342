// Key names of every stored-settings family at each map index.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "data/data_test_env.hpp"
#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"

namespace {

using GF::PlayerData;
using GF::StoredKeys;
using MV = PlayerData::MapValue;

// Builds the text names under which settings are stored and compares them with literal texts, so
// that a changed key format, which would leave previously stored values unreachable, shows up as a
// failure. Rows of KeyCase pair a function that builds a key with the texts expected at map
// indexes 0, 1 and 2. The shared state is the current map index, which UseMap sets before keys are
// built, and the device clock, which day keys read. Other tests compare named constants with their
// texts, and the last ones cover the default index, an out-of-range index and midnight.
struct KeyCase {
  const char* family;
  // Holds a function instead of a finished string because the rows are created before UseMap runs,
  // and a key that depends on the map must be built after the index is set.
  std::function<std::string()> build;
  // Give all three texts in each row: omitted ones become null pointers, and comparing a
  // std::string with null is undefined.
  std::array<const char*, 3> expected;  // at map index 0, 1, 2
};

class StoredKeyNames : public datatest::DataTest {};

// Rows whose three texts differ depend on the current map; rows that repeat one text show that the
// map must not leak into that key. NumberedKey("Daily", 6) stays Daily6 on each map because 6 is
// an argument, not the index.
TEST_F(StoredKeyNames, EachFamilyAtEachMapIndex) {
  // Parts are joined with no separator, so a day ending in 05 with the further part 2 ends in 052.
  // Position matters as well: MapIndexKey puts the index last (SchoolLevel0), while
  // MapIndexFirstKey puts it first (0NormalEventShow3). Equipment keys are built in two steps:
  // Desk and 1 give Desk1, which EquipmentStaff extends to Desk1CurStaff.
  const std::vector<KeyCase> cases = {
      {"map-index", [] { return StoredKeys::MapIndexKey("SchoolLevel"); }, {"SchoolLevel0", "SchoolLevel1", "SchoolLevel2"}},
      {"map-index: exam score", [] { return StoredKeys::MapIndexKey("ExamScore"); },
       {"ExamScore0", "ExamScore1", "ExamScore2"}},
      {"map-index-first", [] { return StoredKeys::MapIndexFirstKey(PlayerData::CurrentMapIndex(), "NormalEventShow", "3"); },
       {"0NormalEventShow3", "1NormalEventShow3", "2NormalEventShow3"}},
      {"numbered", [] { return StoredKeys::NumberedKey("Daily", 6); }, {"Daily6", "Daily6", "Daily6"}},
      {"day", [] { return StoredKeys::DayKey(StoredKeys::Login); },
       {"Login2026/01/05", "Login2026/01/05", "Login2026/01/05"}},
      {"day with a further part", [] { return StoredKeys::DayKey("NormalEvent", "2"); },
       {"NormalEvent2026/01/052", "NormalEvent2026/01/052", "NormalEvent2026/01/052"}},
      {"data: building level", [] { return StoredKeys::BuildingLevel("M2canting"); }, {"M2canting", "M2canting", "M2canting"}},
      {"data: equipment level", [] { return StoredKeys::EquipmentGuid("Desk", 1); }, {"Desk1", "Desk1", "Desk1"}},
      {"data: equipment staff", [] { return StoredKeys::EquipmentStaff(StoredKeys::EquipmentGuid("Desk", 1)); },
       {"Desk1CurStaff", "Desk1CurStaff", "Desk1CurStaff"}},
      {"data: car breakdown", [] { return StoredKeys::EquipmentCar(StoredKeys::EquipmentGuid("Car", 2)); },
       {"Car2Car", "Car2Car", "Car2Car"}},
      {"data: min gain", [] { return StoredKeys::MinGain("M2canting"); }, {"MinGainM2canting", "MinGainM2canting", "MinGainM2canting"}},
      {"data: building id", [] { return StoredKeys::BuildingIdKey(3, "SaleStaff"); }, {"3SaleStaff", "3SaleStaff", "3SaleStaff"}},
      {"data: task text", [] { return StoredKeys::TaskShown("Task_1_Des"); }, {"Task_1_Des", "Task_1_Des", "Task_1_Des"}},
      {"global", [] { return PlayerData::Diamond; }, {"Diamond", "Diamond", "Diamond"}},
      {"global: scene", [] { return StoredKeys::SceneId; }, {"SceneId", "SceneId", "SceneId"}},
      {"global: first exam ground", [] { return StoredKeys::GodManGuide; }, {"GodManGuide", "GodManGuide", "GodManGuide"}},
      {"global: first garage hire", [] { return StoredKeys::FirstBuyCarage; },
       {"FirstBuyCarage", "FirstBuyCarage", "FirstBuyCarage"}},
      {"global: super staff", [] { return StoredKeys::SuperStaff; }, {"SuperStaff", "SuperStaff", "SuperStaff"}},
      {"map-index: school tier", [] { return StoredKeys::MapIndexKey(StoredKeys::SchoolLevel); },
       {"SchoolLevel0", "SchoolLevel1", "SchoolLevel2"}},
      {"map-index: exam task", [] { return StoredKeys::MapIndexKey(StoredKeys::ExamTask); },
       {"ExamTask0", "ExamTask1", "ExamTask2"}},
      {"map-index: temporary count", [] { return StoredKeys::MapIndexKey(StoredKeys::TemporaryCount); },
       {"TemporaryCount0", "TemporaryCount1", "TemporaryCount2"}},
      {"day: event offer", [] { return StoredKeys::DayKey(StoredKeys::NormalEvent, "2"); },
       {"NormalEvent2026/01/052", "NormalEvent2026/01/052", "NormalEvent2026/01/052"}},
      {"numbered: income milestone", [] { return StoredKeys::NumberedKey(StoredKeys::InCome, 3); },
       {"InCome3", "InCome3", "InCome3"}},
  };
  // The ten per-map names: "Map" + map number + name.
  const std::pair<MV, const char*> perMap[] = {
      {MV::Money, "Money"},
      {MV::StarCount, "StarCount"},
      {MV::CurStudentCount, "CurStudentCount"},
      {MV::GraduateStudentCount, "GraduateStudentCount"},
      {MV::TotalStudentCount, "TotalStudentCount"},
      {MV::ExamCD, "ExamCD"},
      {MV::MaxStudentCount, "MaxStudentCount"},
      {MV::StudentData, "StudentData"},
      {MV::TemporaryData, "TemporaryData"},
      {MV::TaskData, "TaskData"},
  };
  // Stops at 3 because both this loop and the one below cover indexes 0 to 2, the same range as
  // KeyCase::expected.
  for (int map = 0; map < 3; ++map) {
    UseMap(map);
    for (const auto& [value, name] : perMap) {
      // Per-map names count maps from one while the index counts from zero: index 0 with Money
      // gives Map1Money, and index 2 gives Map3Money.
      const std::string expected = "Map" + std::to_string(map + 1) + name;
      // Without a second argument, MapKey has to pick up the index set by UseMap.
      EXPECT_EQ(PlayerData::MapKey(value), expected) << "at map index " << map;
      // Passing the same index explicitly must give the same name, so callers can use either form.
      EXPECT_EQ(PlayerData::MapKey(value, map), expected);
    }
  }
  for (int map = 0; map < 3; ++map) {
    // Has to come before build is called, since the functions read the current index at that
    // moment.
    UseMap(map);
    // EXPECT lets the remaining rows run after a mismatch; the family and index in the message
    // tell which row failed, as all rows share this line.
    for (const KeyCase& c : cases) EXPECT_EQ(c.build(), c.expected[map]) << c.family << " at map index " << map;
  }
}

// Checks the constants against written-out text, independently of MapKey, so a mistake in a
// constant is not hidden by the same mistake in the key builder.
TEST_F(StoredKeyNames, PlayerDataConstantsEqualTheirNames) {
  // The first member is a reference, so the comparison reads the constants themselves and not
  // copies.
  const std::pair<const std::string&, const char*> names[] = {
      {PlayerData::Map1Money, "Map1Money"}, {PlayerData::Map1StarCount, "Map1StarCount"},
      {PlayerData::Map1CurStudentCount, "Map1CurStudentCount"},
      {PlayerData::Map1GraduateStudentCount, "Map1GraduateStudentCount"},
      {PlayerData::Map1TotalStudentCount, "Map1TotalStudentCount"}, {PlayerData::Map1ExamCD, "Map1ExamCD"},
      {PlayerData::Map1MaxStudentCount, "Map1MaxStudentCount"}, {PlayerData::Map1StudentData, "Map1StudentData"},
      {PlayerData::Map1TemporaryData, "Map1TemporaryData"}, {PlayerData::Map1TaskData, "Map1TaskData"},
      {PlayerData::Map2Money, "Map2Money"}, {PlayerData::Map2StarCount, "Map2StarCount"},
      {PlayerData::Map2CurStudentCount, "Map2CurStudentCount"},
      {PlayerData::Map2GraduateStudentCount, "Map2GraduateStudentCount"},
      {PlayerData::Map2TotalStudentCount, "Map2TotalStudentCount"}, {PlayerData::Map2ExamCD, "Map2ExamCD"},
      {PlayerData::Map2MaxStudentCount, "Map2MaxStudentCount"}, {PlayerData::Map2StudentData, "Map2StudentData"},
      {PlayerData::Map2TemporaryData, "Map2TemporaryData"}, {PlayerData::Map2TaskData, "Map2TaskData"},
      {PlayerData::Map3Money, "Map3Money"}, {PlayerData::Map3StarCount, "Map3StarCount"},
      {PlayerData::Map3CurStudentCount, "Map3CurStudentCount"},
      {PlayerData::Map3GraduateStudentCount, "Map3GraduateStudentCount"},
      {PlayerData::Map3TotalStudentCount, "Map3TotalStudentCount"}, {PlayerData::Map3ExamCD, "Map3ExamCD"},
      {PlayerData::Map3MaxStudentCount, "Map3MaxStudentCount"}, {PlayerData::Map3StudentData, "Map3StudentData"},
      {PlayerData::Map3TemporaryData, "Map3TemporaryData"}, {PlayerData::Map3TaskData, "Map3TaskData"},
      {PlayerData::Diamond, "Diamond"}, {PlayerData::BGM, "BGM"}, {PlayerData::SFX, "SFX"},
      {PlayerData::Vibrate, "Vibrate"}, {PlayerData::OfflineTime, "OfflineTime"},
  };
  // Three maps with ten names each plus five names without a map make 35. Dropping or adding an
  // entry stops the build until this number is changed too.
  static_assert(std::size(names) == 35);
  for (const auto& [constant, text] : names) EXPECT_EQ(constant, text);
}

TEST_F(StoredKeyNames, FixedSchoolAndGuideNamesEqualTheirText) {
  // Guide is the one entry whose text differs from its identifier: it is stored as GUIDE in
  // capitals, and the comparison is case-sensitive.
  const std::pair<const std::string&, const char*> names[] = {
      {StoredKeys::CanBreak, "CanBreak"},         {StoredKeys::NewVersion, "NewVersion"},
      {StoredKeys::UnlockMap3, "UnlockMap3"},     {StoredKeys::SpeedUpGuide, "SpeedUpGuide"},
      {StoredKeys::StarGuide1, "StarGuide1"},     {StoredKeys::StarGuide2, "StarGuide2"},
      {StoredKeys::StarGuide9, "StarGuide9"},     {StoredKeys::GuideRepair, "GuideRepair"},
      {StoredKeys::CarGuide, "CarGuide"},         {StoredKeys::Guide4New, "Guide4New"},
      {StoredKeys::GetMoney99, "GetMoney99"},     {StoredKeys::AdsCount, "AdsCount"},
      {StoredKeys::ShowTemporary, "ShowTemporary"}, {StoredKeys::TemporaryMoney, "TemporaryMoney"},
      {StoredKeys::SchoolLevel, "SchoolLevel"},   {StoredKeys::ExamTask, "ExamTask"},
      {StoredKeys::TemporaryCount, "TemporaryCount"}, {StoredKeys::NormalEvent, "NormalEvent"},
      {StoredKeys::Guide, "GUIDE"},
  };
  for (const auto& [constant, text] : names) EXPECT_EQ(constant, text);
}

// UseMap is not called here, so the first check relies on an index left at 2 by another test not
// carrying over.
TEST_F(StoredKeyNames, MapIndexWithoutSourceIsZeroAndUnknownIndexIsMapThree) {
  EXPECT_EQ(PlayerData::MapKey(MV::Money), "Map1Money");
  // Index 7 is not turned into Map8: an index outside the known range falls back to the third
  // map's name.
  EXPECT_EQ(PlayerData::MapKey(MV::Money, 7), "Map3Money");
  // Index 0 stays 0 here, whereas MapKey would write 1 for the same map.
  EXPECT_EQ(StoredKeys::MapIndexKey("SchoolLevel", 0), "SchoolLevel0") << "the index, not the map number";
}

// One second before midnight, so a small step forward crosses into the next day.
TEST_F(StoredKeyNames, DayKeysChangeAfterMidnight) {
  device_->SetLocalTime(2026, 3, 9, 23, 59, 59);
  // Kept in a variable because calling DayKey again after the clock moves gives another name.
  const std::string today = StoredKeys::DayKey(StoredKeys::Login);
  EXPECT_EQ(today, "Login2026/03/09");
  // Stores a mark under the old day, so the last check shows that it does not count for the new
  // one.
  eng::StoredSettings::SetInt(today, 1);
  // 23:59:59 plus two seconds is 00:00:01 on the next day.
  device_->AdvanceSeconds(2);
  EXPECT_EQ(StoredKeys::DayKey(StoredKeys::Login), "Login2026/03/10");
  EXPECT_FALSE(eng::StoredSettings::HasKey(StoredKeys::DayKey(StoredKeys::Login)));
}

}  // namespace
