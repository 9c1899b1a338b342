/*
 * Picks what a student does next by a weighted random draw over the activities of its map.
 * ChooseNext first applies two overrides, then has ThresholdsOf turn skills, satiety and building
 * levels into running sums, on which Draw rolls. LevelsOf has to run beforehand to supply the
 * levels, from live buildings or from plain pairs. No state is kept between calls: the caller
 * passes in lastState and the random source.
 */
#include "simulation/students/next_to_do.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/students/student_data.hpp"

namespace GF {

namespace {
using W = Weight;
using S = State;

// The count after the list is written by hand and bounds the loops over the chain, so it must grow
// with the list. Too low a count would hide the last members.
constexpr Chain kMap1{{{{"", S::Go2Idle, W::Idle},
                        {"M1kemu1", S::Go2SubjectOne, W::Skill1},
                        {"M1kemu2", S::Go2SubjectTwo, W::Skill2},
                        {"M1kemu3", S::Go2SubjectThree, W::Skill3},
                        {"M1kemu4", S::Go2SubjectFour, W::Skill4},
                        {"M1canting", S::Go2DiningHall, W::Canteen},
                        {"M1weishengjian", S::Go2Toilet, W::Fifteen}}},
                      7};
constexpr Chain kMap2{{{{"", S::Go2Idle, W::Idle},
                        {"M2kemu1", S::Go2SubjectOne, W::Skill1},
                        {"M2kemu2", S::Go2Moto, W::Skill2},
                        {"M2canting", S::Go2DiningHall, W::Canteen},
                        {"M2weishengjian", S::Go2Toilet, W::Fifteen},
                        {"M2shangdian", S::Go2Shop, W::Fifteen}}},
                      6};
// Fills all nine slots of kMaxChain. The machine grounds reuse Skill1 to Skill4, so
// SubjectOneSpeed decides how often Go2YLJ comes up here.
constexpr Chain kMap3{{{{"", S::Go2Idle, W::Idle},
                        {"M3yalujichangdi", S::Go2YLJ, W::Skill1},
                        {"M3wajuejichangdi", S::Go2WJJ, W::Skill2},
                        {"M3zhatuchechangdi", S::Go2ZTC, W::Skill3},
                        {"M3zhuangzaijichangdi", S::Go2ZZJ, W::Skill4},
                        {"M3canting", S::Go2DiningHall, W::Canteen},
                        {"M3weishengjian", S::Go2Toilet, W::Fifteen},
                        {"M3lilunkejiaoshi", S::Go2Lilun, W::Fifteen},
                        {"M3shicaochangdi", S::Go2SC, W::Eighty}}},
                      9};

template <class Range, class NameOf, class LevelOf>
ChainLevels Levels(const Chain& chain, const Range& buildings, NameOf nameOf, LevelOf levelOf) {
  ChainLevels out;
  std::array<bool, kMaxChain> seen{};
  // Idle has no building to take a level from. Draw relies on it having width, which ThresholdsOf
  // gives only to levels above 0.
  out.level[0] = 1;
  seen[0] = true;
  for (const auto& b : buildings) {
    std::string_view name = nameOf(b);
    // A dead reference arrives as an empty name. It must be skipped here, because levelOf reads
    // the building without a null check.
    if (name.empty()) continue;
    for (int i = 1; i < chain.count; ++i)
      if (!seen[i] && chain.members[i].row == name) {
        // Two buildings named M1canting with levels 0 and 3 leave level 0, which keeps the canteen
        // out of the draw.
        seen[i] = true;
        out.level[i] = levelOf(b);
        break;
      }
  }
  return out;
}

int WeightOf(Weight w, const StudentData& d) {
  switch (w) {
    case W::Idle:
      return kIdleWidth;
    case W::Skill1:
      return SkillWeight(d.SubjectOneSpeed);
    case W::Skill2:
      return SkillWeight(d.SubjectTwoSpeed);
    case W::Skill3:
      return SkillWeight(d.SubjectThreeSpeed);
    case W::Skill4:
      return SkillWeight(d.SubjectFourSpeed);
    case W::Canteen:
      // Hunger widens the share: a Repletion of 30.7 is cut to 30 and gives 70.
      return 100 - static_cast<int>(std::trunc(d.Repletion));
    case W::Fifteen:
      return 15;
    case W::Eighty:
      return 80;
  }
  return 0;
}
}  // namespace

const Chain& ChainOf(int sceneIndex) { return sceneIndex == 1 ? kMap2 : sceneIndex == 2 ? kMap3 : kMap1; }

// Falls as skill grows: 0 gives 100, 80 gives 50, 240 gives 25, and 8000 gives 0.99, which is cut
// to 0.
int SkillWeight(float s) { return static_cast<int>(std::trunc(100.0f - 100.0f * s / (s + 80.0f))); }

ChainLevels LevelsOf(const Chain& chain, const std::vector<eng::Ref<Building>>& buildings) {
  return Levels(
      chain, buildings,
      [](const eng::Ref<Building>& b) -> std::string_view {
        Building* p = b.Get();
        return p ? std::string_view(p->gameObject().Name()) : std::string_view();
      },
      [](const eng::Ref<Building>& b) { return b->Level; });
}

ChainLevels LevelsOf(const Chain& chain, const std::vector<std::pair<std::string, int>>& buildings) {
  return Levels(
      chain, buildings, [](const auto& b) { return std::string_view(b.first); },
      [](const auto& b) { return b.second; });
}

// On map 1 with all speeds 0, Repletion 60 and just M1kemu1 and M1canting built, the widths are
// 15, 100, 0, 0, 0, 40, 0 and the thresholds 15, 115, 115, 115, 115, 155, 155. A level opens a
// member but does not widen it.
Thresholds ThresholdsOf(const Chain& chain, const ChainLevels& levels, const StudentData& data) {
  Thresholds t;
  t.count = chain.count;
  int sum = 0;
  for (int i = 0; i < chain.count; ++i) {
    // A weight below 0 (satiety above 100 read back unmended) would shrink the chain; take none.
    int w = levels.level[i] > 0 ? WeightOf(chain.members[i].weight, data) : 0;
    sum += w > 0 ? w : 0;
    t.value[i] = sum;
  }
  return t;
}

State MemberAt(const Chain& chain, const Thresholds& t, int e) {
  for (int i = 0; i < t.count; ++i)
    if (t.value[i] > e) return chain.members[i].state;
  return chain.members[0].state;
}

State Draw(const Chain& chain, const Thresholds& t, State lastState, eng::RandomSource& random) {
  bool otherHasRoom = false;
  for (int i = 0, below = 0; i < t.count; below = t.value[i], ++i)
    if (t.value[i] > below && chain.members[i].state != lastState) otherHasRoom = true;
  auto pick = [&] { return MemberAt(chain, t, t.Total() > 0 ? random.Range(0, t.Total()) : 0); };
  // Without this return the loop below would never end, as each pick would give lastState again.
  if (!otherHasRoom) return lastState;  // idle always has room, so lastState is the one that has
  // Redrawing keeps the other members in proportion: with widths 15, 100 and 40 and the 100
  // excluded, the chances are 15 and 40 in 55.
  State s = pick();
  while (s == lastState) s = pick();
  return s;
}

State ChooseNext(int sceneIndex, bool isIll, const StudentData& data, State lastState, const ChainLevels& levels,
                 eng::RandomSource& random) {
  // While ill on map index 1 a student alternates between the clinic and idling, and no draw takes
  // place.
  if (sceneIndex == 1 && isIll) return lastState == State::Go2Medical ? State::Go2Idle : State::Go2Medical;
  // The same alternation on map index 2 keeps students off the machine grounds until hasLilun is
  // set.
  if (sceneIndex == 2 && !data.hasLilun) return lastState == State::Go2Lilun ? State::Go2Idle : State::Go2Lilun;
  const Chain& chain = ChainOf(sceneIndex);
  return Draw(chain, ThresholdsOf(chain, levels, data), lastState, random);
}

}  // namespace GF
