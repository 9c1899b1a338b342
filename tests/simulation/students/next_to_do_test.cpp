// The next-activity draw: thresholds summed in chain order from the buildings found by name, the
// weights, the illness and theory rules, and draws that end when only one member has room.
#include "simulation/students/next_to_do.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/students/student_data.hpp"

namespace GF {
namespace {

using Levels = std::vector<std::pair<std::string, int>>;

// All four subjects share one skill, so a case sets them with a single number. With the defaults a
// built subject weighs 100 and a built canteen 50, and the expected sums below are made of these.
StudentData Data(float skill = 0, float satiety = 50) {
  StudentData d;
  d.SubjectOneSpeed = d.SubjectTwoSpeed = d.SubjectThreeSpeed = d.SubjectFourSpeed = skill;
  d.Repletion = satiety;
  return d;
}

// Levels are matched to the chain first and summed second. Only the first count values are
// compared, one for each member of the chain.
std::vector<int> ThresholdList(int map, const Levels& built, const StudentData& d) {
  const Chain& c = ChainOf(map);
  Thresholds t = ThresholdsOf(c, LevelsOf(c, built), d);
  return {t.value.begin(), t.value.begin() + t.count};
}

TEST(NextToDo, ThresholdsFollowTheChainWhateverTheSceneOrder) {
  const Levels map1All = {{"M1kemu1", 1},   {"M1kemu2", 1},        {"M1kemu3", 1},     {"M1kemu4", 1},
                          {"M1canting", 1}, {"M1weishengjian", 1}, {"M1baomingchu", 1}};
  struct Case {
    const char* what;
    int map;
    Levels built;
    StudentData data;
    std::vector<int> expected;
  };
  // Each threshold is the sum of the weights up to and including that member. An absent or level 0
  // building adds nothing, so its member repeats the value before it. With all of map 1 built the
  // sums run from idle's 15 by 100 for each of four subjects to 415, by 50 for the canteen to 465
  // and by 15 for the toilet to 480. M1baomingchu has no member in the chain, so its row changes
  // nothing.
  const Case cases[] = {
      {"map 1 all built", 0, map1All, Data(), {15, 115, 215, 315, 415, 465, 480}},
      {"map 1 only subject one at 80", 0, {{"M1kemu1", 1}, {"M1kemu2", 0}}, Data(80), {15, 65, 65, 65, 65, 65, 65}},
      {"canteen at 37.9 weighs 63", 0, {{"M1canting", 1}}, Data(0, 37.9f), {15, 15, 15, 15, 15, 78, 78}},
      {"nothing built", 1, {}, Data(), {15, 15, 15, 15, 15, 15}},
      // Table order of map 3 lists the classroom before the grounds; the chain still sums in its own order.
      {"map 3 in table order",
       2,
       {{"M3lilunkejiaoshi", 1}, {"M3shicaochangdi", 1}, {"M3yalujichangdi", 1}, {"M3canting", 0}},
       Data(),
       {15, 115, 115, 115, 115, 115, 115, 130, 210}},
      {"a second building of a row does not count",
       0,
       {{"M1kemu1", 0}, {"M1kemu1", 1}},
       Data(),
       {15, 15, 15, 15, 15, 15, 15}},
  };
  // In the last case the first M1kemu1 row, at level 0, decides, so the second one at level 1
  // leaves every sum at 15.
  for (const Case& c : cases) EXPECT_EQ(ThresholdList(c.map, c.built, c.data), c.expected) << c.what;
}

TEST(NextToDo, WeightsOfSkillAndSatiety) {
  // These points agree with 8000 / (80 + skill) cut to a whole number: 320 gives 8000 / 400 = 20,
  // 7920 gives exactly 1, and 7921 falls just below 1 and so to 0.
  const std::pair<float, int> skills[] = {{0, 100}, {80, 50}, {320, 20}, {7920, 1}, {7921, 0}};
  for (auto [s, w] : skills) EXPECT_EQ(SkillWeight(s), w) << s;
}

TEST(NextToDo, TheFirstThresholdAboveTheDrawWins) {
  const Chain& c = ChainOf(0);
  Thresholds t = ThresholdsOf(
      c,
      LevelsOf(
          c,
          Levels{
              {"M1kemu1", 1}, {"M1kemu2", 1}, {"M1kemu3", 1}, {"M1kemu4", 1}, {"M1canting", 1}, {"M1weishengjian", 1}}),
      Data());
  // The draws sit on both sides of the limits: 14 is below 15 and stays idle, while 15 is not, so
  // the next threshold, 115, takes it. A member of weight 0 repeats the threshold before it, so
  // the earlier member is met first and no draw lands on the empty one.
  const std::pair<int, State> draws[] = {
      {0, State::Go2Idle},         {14, State::Go2Idle},    {15, State::Go2SubjectOne}, {414, State::Go2SubjectFour},
      {415, State::Go2DiningHall}, {470, State::Go2Toilet}, {479, State::Go2Toilet}};
  for (auto [e, s] : draws) EXPECT_EQ(MemberAt(c, t, e), s) << e;
}

// Runs n choices, each from the one before, and gives the sequence.
std::vector<State> Walk(int map, const Levels& built, StudentData d, bool ill, State last, int n) {
  eng::RandomSource random(11);
  const Chain& c = ChainOf(map);
  ChainLevels levels = LevelsOf(c, built);
  std::vector<State> out;
  // The choice is written back to last, so each draw has to avoid the one just made. The fixed
  // seed repeats the same sequence in every run.
  for (int i = 0; i < n; ++i) out.push_back(last = ChooseNext(map, ill, d, last, levels, random));
  return out;
}

TEST(NextToDo, AlternationsAndDrawsThatCannotAvoidTheLastActivity) {
  using S = State;
  struct Case {
    const char* what;
    int map;
    Levels built;
    StudentData data;
    bool ill;
    State start;
    std::vector<State> expected;
  };
  StudentData withTheory = Data();
  withTheory.hasLilun = true;
  // Where two members have room, the ban on repeating leaves one choice per draw, so these
  // sequences hold whatever the random source gives. Where only idle has room it has to repeat, as
  // a draw that insisted on a change would never end. Skill 1e6 and satiety 100 bring both built
  // places to weight 0, which leaves idle's 15 alone.
  const Case cases[] = {
      {"only subject one at 80",
       0,
       {{"M1kemu1", 1}},
       Data(80),
       false,
       S::Go2Idle,
       {S::Go2SubjectOne, S::Go2Idle, S::Go2SubjectOne, S::Go2Idle}},
      {"map 2 ill", 1, {{"M2kemu1", 1}}, Data(), true, S::Npc, {S::Go2Medical, S::Go2Idle, S::Go2Medical, S::Go2Idle}},
      {"map 3 without theory",
       2,
       {{"M3yalujichangdi", 1}},
       Data(),
       false,
       S::Npc,
       {S::Go2Lilun, S::Go2Idle, S::Go2Lilun, S::Go2Idle}},
      {"fresh map 2, nothing built", 1, {}, Data(), false, S::Go2Idle, {S::Go2Idle, S::Go2Idle, S::Go2Idle}},
      {"every weight 0",
       0,
       {{"M1kemu1", 1}, {"M1canting", 1}},
       Data(1e6f, 100),
       false,
       S::Go2Idle,
       {S::Go2Idle, S::Go2Idle, S::Go2Idle}},
      {"map 3 with the classroom listed first",
       2,
       {{"M3lilunkejiaoshi", 1}, {"M3yalujichangdi", 0}},
       withTheory,
       false,
       S::Go2Idle,
       {S::Go2Lilun, S::Go2Idle, S::Go2Lilun, S::Go2Idle}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Walk(c.map, c.built, c.data, c.ill, c.start, static_cast<int>(c.expected.size())), c.expected) << c.what;
}

TEST(NextToDo, EveryBuiltMemberIsDrawnAndNeverTwiceInARow) {
  const Chain& c = ChainOf(2);
  Levels built;
  // Member 0 is idle, which has its weight of 15 without any building, so the rows start at 1.
  for (int i = 1; i < c.count; ++i) built.emplace_back(std::string(c.members[i].row), 1);
  StudentData d = Data();
  d.hasLilun = true;
  std::vector<State> seq = Walk(2, built, d, false, State::Npc, 2000);
  std::set<State> seen(seq.begin(), seq.end());
  // Walk does not return its start, so Npc is not in the set and its size counts drawn members
  // alone.
  EXPECT_EQ(seen.size(), static_cast<size_t>(c.count));
  for (size_t i = 1; i < seq.size(); ++i) ASSERT_NE(seq[i], seq[i - 1]) << i;
}

TEST(NextToDo, BuildingsAreFoundByTheirObjectNames) {
  eng::World world;
  std::vector<eng::Ref<Building>> buildings;
  // The toilet is created before subject one, yet its 15 is added last, from 115 to 130. The
  // object called Plain matches no row and adds nothing.
  for (auto [name, level] :
       std::vector<std::pair<const char*, int>>{{"M1weishengjian", 1}, {"Plain", 1}, {"M1kemu1", 1}}) {
    Building* b = world.CreateObject(name)->AddComponent<Building>();
    b->Level = level;
    buildings.emplace_back(b);
  }
  const Chain& c = ChainOf(0);
  Thresholds t = ThresholdsOf(c, LevelsOf(c, buildings), Data());
  EXPECT_EQ(std::vector<int>(t.value.begin(), t.value.begin() + t.count),
            (std::vector<int>{15, 115, 115, 115, 115, 115, 130}));
}

}  // namespace
}  // namespace GF
