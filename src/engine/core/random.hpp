// The game's one seeded random source, so a headless run with the same seed and inputs
// replays exactly. Our own generator and mappings (not <random> distributions), so the
// sequence is the same on every compiler and platform.
#pragma once
#include <cstdint>

namespace eng {

// A small fast generator (xoshiro128**) with the ranges the game draws from.
class RandomSource {
 public:
  static constexpr uint64_t kDefaultSeed = 20240601u;

  explicit RandomSource(uint64_t seed = kDefaultSeed) { SetSeed(seed); }

  void SetSeed(uint64_t seed);
  uint64_t Seed() const { return seed_; }

  uint32_t NextU32();
  // Uniform integer in [min, maxExclusive); min when the range is empty (max <= min).
  int Range(int min, int maxExclusive);
  // Uniform float in [min, maxInclusive], both ends reachable; works with min > max too.
  float Range(float min, float maxInclusive);
  // Uniform float in [0, 1], both ends included.
  float Value();

 private:
  uint64_t seed_ = kDefaultSeed;
  uint32_t s_[4] = {};
};

// The process-wide source every game system draws from.
struct Random {
  static RandomSource& Source();
  static void SetSeed(uint64_t seed) { Source().SetSeed(seed); }
  static uint64_t Seed() { return Source().Seed(); }
  static int Range(int min, int maxExclusive) { return Source().Range(min, maxExclusive); }
  static float Range(float min, float maxInclusive) { return Source().Range(min, maxInclusive); }
  static float Value() { return Source().Value(); }
};

}  // namespace eng
