// Staff records, the roll, buffs and the chain, and the staff actors on a small map.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/store/stored_keys.hpp"
#include "simulation/campus_fixture.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/staff/staff_data.hpp"

namespace {

using GF::Buff;
using GF::StaffData;

// Adds a counted roll of candidates to the campus fixture. The tests store their records and flags
// before Load where they need the map to start with them.
class StaffTest : public campustest::CampusTest {
 protected:
  // Star counts of n candidates rolled for the canteen at school stars s.
  std::map<int, int> Roll(int s, int n, const std::string& bid = "M1canting") {
    GF::GameManager::Instance->SetStarCount(s);
    std::map<int, int> stars;
    for (int i = 0; i < n; ++i) {
      StaffData d(bid, "Stove0", 6);
      ++stars[d.Star];
      // CostType 1 means diamonds and 0 money. Diamonds are asked for a candidate above the
      // school's stars, such as 3 stars at a 2-star school, and for 5 stars at any school.
      EXPECT_EQ(d.CostType, d.Star > s || d.Star == 5 ? 1 : 0);
    }
    return stars;
  }
};

// Checks the draw as a pure function, without a map or random numbers, so each of the 70 cells is
// fixed.
TEST(StaffStarTable, EveryDrawAtEverySchoolStar) {
  // Rows: s = 0..6; columns: a = 1..10.
  const int table[7][10] = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
                            {1, 1, 1, 2, 2, 2, 2, 2, 2, 3}, {1, 2, 2, 3, 3, 3, 3, 3, 3, 4},
                            {2, 3, 3, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
                            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  // The draw a starts at 1, hence column a - 1. At one school star, draws 1 to 9 give 1 star and
  // draw 10 gives 2. Row 6 lies above the highest school star and gives 0 throughout.
  for (int s = 0; s <= 6; ++s)
    for (int a = 1; a <= 10; ++a) EXPECT_EQ(StaffData::StarFor(s, a), table[s][a - 1]) << "s " << s << " a " << a;
}

TEST_F(StaffTest, SeededRollsFollowTheSchoolStarsAndTheFlags) {
  Load();
  // Without this key every candidate comes out with 0 stars, as the end of the test shows, and the
  // table would not be reached.
  eng::StoredSettings::SetInt(GF::StoredKeys::Guide, 1);
  std::map<int, int> zero = Roll(0, 1000);
  EXPECT_EQ(zero[0] + zero[1], 1000);
  // One draw in ten gives a star here, so about 100 of 1000 are expected. The limits lie about
  // four standard deviations away, wide enough for any ordinary seed.
  EXPECT_GT(zero[1], 60);
  EXPECT_LT(zero[1], 140) << "about one in ten";
  EXPECT_EQ(Roll(5, 200), (std::map<int, int>{{4, 200}})) << "every candidate has 4 stars, paid in money";
  EXPECT_EQ(Roll(6, 50), (std::map<int, int>{{0, 50}}));

  eng::StoredSettings::SetInt(GF::StoredKeys::SuperStaff, 1);
  // At two school stars draw 10 gives 3, so about 30 of 300 candidates would have 3 stars without
  // the cap. The same roll after the key is deleted shows them.
  std::map<int, int> capped = Roll(2, 300);
  EXPECT_EQ(capped.count(3), 0u) << "no candidate above the school while SuperStaff is 1";
  eng::StoredSettings::DeleteKey(GF::StoredKeys::SuperStaff);
  std::map<int, int> open = Roll(2, 300);
  EXPECT_GT(open[3], 0);

  // The first garage hire has 3 stars, above a 0-star school: paid in diamonds.
  GF::GameManager::Instance->SetStarCount(0);
  StaffData garage("M1weixiuchang", "Lift0", 6);
  EXPECT_EQ(garage.Star, 3);
  EXPECT_EQ(garage.CostType, 1);
  EXPECT_EQ(garage.Cost, 200);
  // With the first hire recorded the garage follows the ordinary table again, which gives at most
  // 1 star at a 0-star school.
  eng::StoredSettings::SetInt(GF::StoredKeys::FirstBuyCarage, 1);
  EXPECT_LE(StaffData("M1weixiuchang", "Lift0", 6).Star, 1);

  eng::StoredSettings::DeleteKey(GF::StoredKeys::Guide);
  EXPECT_EQ(Roll(5, 50), (std::map<int, int>{{0, 50}})) << "no stars before the tutorial is done";
}

TEST_F(StaffTest, CostAndBuffTexts) {
  Load();
  const std::vector<Buff> buffs = {{16, 5, ""}, {15, -3, ""}};
  EXPECT_EQ(StaffData::MoneyCost(buffs, 2), 560);
  EXPECT_EQ(StaffData::BuffDes("食堂收入增加", 5), "食堂收入增加   <color=#35ba16><size=28>+5.0%</size></color>");
  EXPECT_EQ(StaffData::BuffDes("食堂时间缩短", -3), "食堂时间缩短   <color=#35ba16><size=28>-3.0%</size></color>");
  // A plus sign is written for positive values only: zero has no sign and a negative value brings
  // its own.
  EXPECT_EQ(StaffData::BuffDes("x", 0), "x   <color=#35ba16><size=28>0.0%</size></color>");

  eng::StoredSettings::SetInt(GF::StoredKeys::Guide, 1);
  StaffData five("M1canting", "Stove0", 6);
  five.Change2Free(6, 5);
  EXPECT_EQ(five.Star, 5);
  EXPECT_EQ(five.Cost, 300);
  EXPECT_EQ(five.CostType, 1);
  ASSERT_EQ(five.Buffs.size(), 3u);
  // A set drops duplicates, so three ids from three buffs mean that none was drawn twice.
  std::set<int> ids;
  for (const Buff& b : five.Buffs) ids.insert(b.Id);
  EXPECT_EQ(ids, (std::set<int>{15, 16, 17})) << "distinct ids";
  for (const Buff& b : five.Buffs) {
    if (b.Id == 16) {
      EXPECT_TRUE(b.Value >= 6 && b.Value <= 8) << b.Value;
    }
  }

  StaffData guide("M1baomingchu", "Desk0", 1);
  guide.Change2Guide(1, 0);
  ASSERT_EQ(guide.Buffs.size(), 1u);
  EXPECT_EQ(guide.Buffs[0].Id, 18);
  // With 0 as the second argument the value is fixed at the top of the range, while the call with
  // 1 below may land anywhere from 2 to 6.
  EXPECT_FLOAT_EQ(guide.Buffs[0].Value, 6) << "the top of the star-0 range";
  EXPECT_EQ(guide.Star, 0);
  guide.Change2Guide(1, 1);
  EXPECT_TRUE(guide.Buffs[0].Value >= 2 && guide.Buffs[0].Value <= 6);
}

TEST_F(StaffTest, BadPoolsEndTheDrawWithALog) {
  Load();
  StaffData shortPool;
  // A pool smaller than the number of buffs asked for must end the draw with what it has; looking
  // on for a third distinct id would never finish.
  shortPool.AddBuff(3);  // two ids, three buffs asked for
  EXPECT_EQ(shortPool.Buffs.size(), 2u);
  EXPECT_TRUE(Logged("staff row 3"));
  // Cleared so that the second log check cannot be met by a line from the first.
  logs.clear();
  StaffData oneNumber;
  // The row gives a single number where a range is expected; that number, 4, becomes the value.
  oneNumber.AddBuff(17, false, 2);
  ASSERT_EQ(oneNumber.Buffs.size(), 1u);
  EXPECT_FLOAT_EQ(oneNumber.Buffs[0].Value, 4);
  EXPECT_TRUE(Logged("staff buff row 17"));
}

// Row 0 stands for a building without staff, as the toilet block shows.
TEST(StaffRows, OfEveryStaffedBuilding) {
  const std::pair<const char*, int> rows[] = {
      {"M1kemu1", 1}, {"M1kemu4", 4}, {"M1weixiuchang", 5}, {"M1canting", 6}, {"M1baomingchu", 7},
      {"M2kemu1", 9}, {"M2shangdian", 14}, {"M3lilunkejiaoshi", 15}, {"M3canting", 22}, {"M1weishengjian", 0}};
  for (const auto& [b, row] : rows) EXPECT_EQ(GF::StaffRowOf(b), row) << b;
}

TEST_F(StaffTest, TwoTenPercentCanteenStaffTurnTenSecondsIntoEightPointOne) {
  // The second desk must be stored as built, or its staff would have no desk to work at.
  eng::StoredSettings::SetInt("Desk1", 1);
  StoreStaff("Desk0", "qiantai1_1", {{15, 10, ""}, {18, 20, ""}});
  StoreStaff("Desk1", "qiantai2_0", {{15, 10, ""}});
  Load();
  GF::Building* office = B("M1baomingchu");
  // The buffs multiply one after another instead of adding up: 10 x 0.9 x 0.9 is 8.1, where a sum
  // of 20 % would give 8. Raising works likewise, 10 x 1.1 x 1.1 being 12.1. Buff 18 on Desk0 has
  // another id and takes no part.
  EXPECT_NEAR(GF::BuffChain(*office, 15, 10, false), 8.1f, 1e-5);
  EXPECT_NEAR(GF::BuffChain(*office, 15, 10, true), 12.1f, 1e-5);
  EXPECT_FLOAT_EQ(GF::BuffChain(*office, 19, 10, true), 10) << "no buff of the id";
  // Desk0's own time (6 s) through both desks' staff.
  EXPECT_NEAR(GF::ServiceValue(*E("M1baomingchu", "Desk", 0), 8, 15, false), 4.86f, 1e-5);
}

TEST_F(StaffTest, ReplacementsLeaveOneActorAndRetireTheOldOnes) {
  GF::DataManager& dm = GF::DataManager::Instance();
  // The name taken here is marked as used until its holder is replaced, which the end of the test
  // checks.
  const std::string first = dm.GetNpcName(1);
  StoreStaff("Desk0", "qiantai1_1", {}, first);
  GF::Map* map = Load();
  GF::Equipment* desk = E("M1baomingchu", "Desk", 0);
  ASSERT_TRUE(desk->Staff);
  std::vector<GF::Staff*> old{desk->Staff.Get()};
  std::vector<std::string> names{first};
  for (int i = 0; i < 2; ++i) {
    names.push_back(dm.GetNpcName(0));
    StoreStaff("Desk0", "qiantai2_0", {}, names.back());
    recorder->trace.clear();
    Send(GF::MSG::ChangeStaff, std::string("Desk0"));
    EXPECT_TRUE(recorder->trace.empty()) << "a change sends no task message";
    // Only the first replacement joins the old actors; the second is the one that stays. Thus
    // old[i] always matches names[i], and the last name is the one in use.
    if (i == 0) old.push_back(desk->Staff.Get());
  }
  world->RunFrames(1);
  ASSERT_EQ(map->Staffs.size(), 1u);
  EXPECT_EQ(map->Staffs[0].Get(), desk->Staff.Get());
  EXPECT_EQ(desk->Staff->SD.Name, names.back());
  EXPECT_EQ(desk->Staff->transform().LocalScale(), (eng::Vec3{0.01f, 0.01f, 0.01f}));
  for (size_t i = 0; i < old.size(); ++i) {
    SCOPED_TRACE("old actor " + std::to_string(i));
    // Retired actors are switched off and shrunk to nothing but not destroyed, so the plain
    // pointers can still be read here.
    GF::Staff* s = old[i];
    EXPECT_FALSE(s->gameObject().ActiveSelf());
    EXPECT_FALSE(s->IsRegistered());
    EXPECT_FALSE(s->IdleCycleRunning());
    EXPECT_EQ(s->transform().LocalScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_FALSE(dm.CheckHasNpcName(names[i])) << "the name is free again";
  }
  EXPECT_TRUE(dm.CheckHasNpcName(names.back()));

  // A reload places the stored staff again.
  map = Reload();
  ASSERT_EQ(map->Staffs.size(), 1u);
  EXPECT_EQ(E("M1baomingchu", "Desk", 0)->Staff->SD.Name, names.back());
}

TEST_F(StaffTest, UnreadableRecordShowsTheMarkerAndKeepsTheText) {
  eng::StoredSettings::SetString("Desk0CurStaff", "{not json");
  // A second record that names no known actor; loading must get past it too.
  StoreStaff("Chair0", "nobody");
  Load();
  GF::Equipment* desk = E("M1baomingchu", "Desk", 0);
  EXPECT_FALSE(desk->Staff);
  ASSERT_TRUE(desk->objNoStaff);
  EXPECT_TRUE(desk->objNoStaff->ActiveSelf());
  EXPECT_TRUE(Logged("Desk0CurStaff"));
  // The text stays as it was stored, so a failed read does not overwrite the record.
  EXPECT_EQ(eng::StoredSettings::GetString("Desk0CurStaff"), "{not json");
}

TEST_F(StaffTest, EffectPartFollowsTheStaffAcrossALevelUp) {
  Load();
  B("M1canting")->Unlock();  // its pieces wake (and join the hub) once the built model shows
  world->RunFrames(1);
  GF::Equipment* stove = E("M1canting", "Stove", 0);
  // The model is looked up on each call because a level-up replaces ObjCur.
  auto effectShown = [&] { return stove->ObjCur->transform().GetChild(1)->gameObject().ActiveSelf(); };
  stove->LevelUp();
  EXPECT_FALSE(effectShown());
  StoreStaff("Stove0", "chushi1_1");
  // Storing the record changes nothing on the map by itself; this message makes the stove take its
  // staff.
  Send(GF::MSG::RecruitStaff, std::string("Stove0"));
  EXPECT_TRUE(effectShown());
  EXPECT_FALSE(stove->objNoStaff->ActiveSelf());
  stove->LevelUp();
  EXPECT_EQ(stove->ObjCur->Name(), "Stove-L2");
  EXPECT_TRUE(effectShown());
}

TEST_F(StaffTest, IdleCycleWorkAndASecondStart) {
  StoreStaff("Desk0", "qiantai1_1");
  Load();
  GF::Staff* staff = E("M1baomingchu", "Desk", 0)->Staff.Get();
  ASSERT_NE(staff, nullptr);
  ASSERT_TRUE(staff->m_Anim);
  EXPECT_EQ(staff->m_Anim->CurrentClip(), "idle1");
  // The other clip comes after 5 to 10 s, for its length (2 s), then the base clip again.
  double shownAt = -1, backAt = -1;
  // 130 steps of 0.1 s make 13 s, enough for the longest wait of 10 s and the 2 s clip.
  for (int f = 1; f <= 130 && backAt < 0; ++f) {
    world->RunFrames(1, 0.1);
    const std::string& clip = staff->m_Anim->CurrentClip();
    if (shownAt < 0 && clip == "idle2") shownAt = f * 0.1;
    if (shownAt >= 0 && clip == "idle1") backAt = f * 0.1;
  }
  EXPECT_GE(shownAt, 4.9);
  EXPECT_LE(shownAt, 10.3);
  EXPECT_NEAR(backAt - shownAt, 2.0, 0.25);

  staff->PlayIdleAnim();
  // A second start must replace the first cycle. If both ran, Work would stop one and the other
  // would later put an idle clip over the work clip.
  staff->PlayIdleAnim();
  staff->Work();
  EXPECT_EQ(staff->m_Anim->CurrentClip(), "usepc2") << "the receptionist's work clip";
  EXPECT_FALSE(staff->IdleCycleRunning());
  // 30 s cover at least two full idle cycles of at most 12 s each, so a cycle left running would
  // show.
  for (int f = 0; f < 300; ++f) {
    world->RunFrames(1, 0.1);
    ASSERT_EQ(staff->m_Anim->CurrentClip(), "usepc2") << "no idle cycle left behind";
  }

  // A single idle clip plays and never cycles.
  eng::GameObject* lone = world->CreateObject("lone_1");
  lone->AddComponent<eng::Animation>();
  GF::Staff* single = lone->AddComponent<GF::Staff>();
  single->InitData(StaffData(), {"idle1"});
  EXPECT_FALSE(single->IdleCycleRunning());
  EXPECT_EQ(single->SD.Sex, 1);
}

}  // namespace
