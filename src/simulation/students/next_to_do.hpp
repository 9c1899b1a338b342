// The next-activity draw: per map a chain of members (idle first, then the facilities by building
// row name), each with a threshold that is the one before it plus the member's weight; a uniform
// draw below the last threshold picks the first member whose threshold exceeds it.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "simulation/students/state.hpp"

namespace GF {

class Building;
class StudentData;

enum class Weight : uint8_t { Idle, Skill1, Skill2, Skill3, Skill4, Canteen, Fifteen, Eighty };

struct ChainMember {
  std::string_view row;  // building row name; empty for idle
  State state;
  Weight weight;
};

inline constexpr int kMaxChain = 9;
inline constexpr int kIdleWidth = 15;

struct Chain {
  std::array<ChainMember, kMaxChain> members{};
  int count = 0;
};

// The chain of map index 0, 1 or 2 (any other index gives map 1's).
const Chain& ChainOf(int sceneIndex);

// A practice ground's weight at skill s: the whole part of 100 - 100 s / (s + 80).
int SkillWeight(float s);

// Each member's building level (idle always 1), the first building of that row name counting.
struct ChainLevels {
  std::array<int, kMaxChain> level{};
};
ChainLevels LevelsOf(const Chain& chain, const std::vector<eng::Ref<Building>>& buildings);
// The same from (row name, level) pairs, for callers without building objects.
ChainLevels LevelsOf(const Chain& chain, const std::vector<std::pair<std::string, int>>& buildings);

struct Thresholds {
  std::array<int, kMaxChain> value{};
  int count = 0;
  int Total() const { return count ? value[count - 1] : 0; }
};
// Summed in chain order, whatever order the scene lists the buildings in.
Thresholds ThresholdsOf(const Chain& chain, const ChainLevels& levels, const StudentData& data);

// The member whose interval holds e: the first whose threshold exceeds it (idle when none does).
State MemberAt(const Chain& chain, const Thresholds& t, int e);

// The chosen state for a draw over thresholds; redrawn while it is lastState, unless lastState is
// the only member with room, which is then taken.
State Draw(const Chain& chain, const Thresholds& t, State lastState, eng::RandomSource& random);

// The whole choice: the illness and theory rules first, then the draw.
State ChooseNext(int sceneIndex, bool isIll, const StudentData& data, State lastState, const ChainLevels& levels,
                 eng::RandomSource& random);

}  // namespace GF
