/*
 * Produces repeatable random numbers from a 64-bit seed. The seed is stretched into four state
 * words, a draw steps that state once, and the integer and float mappings are built on such draws.
 * Callers of the shared source share one sequence, so an extra draw in one place shifts the
 * results everywhere after it.
 */
#include "engine/core/random.hpp"

namespace eng {

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1 to 31, because shifting 32 bits by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomSource::SetSeed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero forever; SplitMix makes that practically impossible,
  // but guard anyway.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomSource::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int RandomSource::Range(int min, int maxExclusive) {
  // An empty range consumes no draw, so the sequence does not move.
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Lemire's multiply-and-reject: unbiased without a division in the common case.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // Equals 2^32 mod span. For span 6 it is 4: draw 0x80000000 gives m = 3 * 2^32 with low 0,
    // which is rejected, while 0x80000001 gives low 6 and returns min + 3.
    const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float RandomSource::Value() {
  // 24 bits map exactly onto floats, and dividing by 2^24 - 1 makes 1 reachable.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

float RandomSource::Range(float min, float maxInclusive) {
  const float t = Value();
  // Rounding could miss the end: from -1e8 to 1 the formula below gives 0 at t = 1.
  if (t >= 1.0f) return maxInclusive;
  return min + (maxInclusive - min) * t;
}

RandomSource& Random::Source() {
  static RandomSource source;
  return source;
}

}  // namespace eng
