// Key names of every stored-settings family at each map index.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "data/player_data.hpp"
#include "data/stored_keys.hpp"
#include "data_test_env.hpp"

namespace {

using GF::PlayerData;
using GF::StoredKeys;
using MV = PlayerData::MapValue;

// Checks a smaller set of stored key names against literal texts at map indexes 0, 1 and 2, then
// the index fallbacks and the change of day. Each KeyCase delays building its key until UseMap has
// set the index, so one row can be evaluated once per map. Day keys take their date from the
// device clock, which the last test moves across midnight.
struct KeyCase {
  const char* family;
  std::function<std::string()> build;
  // Subscripted directly with the map index, so the order of the texts matters.
  std::array<const char*, 3> expected;  // at map index 0, 1, 2
};

class StoredKeyNames : public datatest::DataTest {};

TEST_F(StoredKeyNames, EachFamilyAtEachMapIndex) {
  // Unlike the keys that end in the zero-based index, the per-map rows show a number one higher:
  // index 0 gives Map1Money but SchoolLevel0.
  const std::vector<KeyCase> cases = {
      {"per-map money", [] { return PlayerData::MapKey(MV::Money); }, {"Map1Money", "Map2Money", "Map3Money"}},
      {"per-map students", [] { return PlayerData::MapKey(MV::StudentData); },
       {"Map1StudentData", "Map2StudentData", "Map3StudentData"}},
      {"per-map tasks", [] { return PlayerData::MapKey(MV::TaskData); },
       {"Map1TaskData", "Map2TaskData", "Map3TaskData"}},
      {"per-map exam cool-down", [] { return PlayerData::MapKey(MV::ExamCD); }, {"Map1ExamCD", "Map2ExamCD", "Map3ExamCD"}},
      {"map-index", [] { return StoredKeys::MapIndexKey("SchoolLevel"); }, {"SchoolLevel0", "SchoolLevel1", "SchoolLevel2"}},
      {"map-index-first", [] { return StoredKeys::MapIndexFirstKey(PlayerData::CurrentMapIndex(), "NormalEventShow", "3"); },
       {"0NormalEventShow3", "1NormalEventShow3", "2NormalEventShow3"}},
      {"day", [] { return StoredKeys::DayKey("NormalEvent", "2"); },
       {"NormalEvent2026/01/052", "NormalEvent2026/01/052", "NormalEvent2026/01/052"}},
      {"data: equipment staff", [] { return StoredKeys::EquipmentStaff(StoredKeys::EquipmentGuid("Desk", 1)); },
       {"Desk1CurStaff", "Desk1CurStaff", "Desk1CurStaff"}},
      {"data: min gain", [] { return StoredKeys::MinGain("M2canting"); }, {"MinGainM2canting", "MinGainM2canting", "MinGainM2canting"}},
      {"data: building id", [] { return StoredKeys::BuildingIdKey(3, "SaleStaff"); }, {"3SaleStaff", "3SaleStaff", "3SaleStaff"}},
      {"global", [] { return PlayerData::Diamond; }, {"Diamond", "Diamond", "Diamond"}},
  };
  for (int map = 0; map < 3; ++map) {
    // Sets the index that the row functions read when called on the next line.
    UseMap(map);
    for (const KeyCase& c : cases) EXPECT_EQ(c.build(), c.expected[map]) << c.family << " at map index " << map;
  }
}

// Expects index 0 when no map has been chosen.
TEST_F(StoredKeyNames, MapIndexWithoutSourceIsZeroAndUnknownIndexIsMapThree) {
  EXPECT_EQ(PlayerData::MapKey(MV::Money), "Map1Money");
  // An unknown index such as 7 gives the third map's name.
  EXPECT_EQ(PlayerData::MapKey(MV::Money, 7), "Map3Money");
  EXPECT_EQ(StoredKeys::MapIndexKey("SchoolLevel", 0), "SchoolLevel0") << "the index, not the map number";
}

TEST_F(StoredKeyNames, DayKeysChangeAfterMidnight) {
  device_->SetLocalTime(2026, 3, 9, 23, 59, 59);
  const std::string today = StoredKeys::DayKey(StoredKeys::Login);
  EXPECT_EQ(today, "Login2026/03/09");
  // Writes under the key built before midnight; the value must not be found through the key built
  // afterwards.
  eng::StoredSettings::SetInt(today, 1);
  // Two seconds are enough to pass from 23:59:59 into the next day.
  device_->AdvanceSeconds(2);
  EXPECT_EQ(StoredKeys::DayKey(StoredKeys::Login), "Login2026/03/10");
  EXPECT_FALSE(eng::StoredSettings::HasKey(StoredKeys::DayKey(StoredKeys::Login)));
}

}  // namespace
