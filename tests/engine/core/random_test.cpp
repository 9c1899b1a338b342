/*
 * Checks the ranges and repeatability of the random numbers, both from separate RandomSource
 * objects and from the process-wide Random. Sequences are compared by seed, while ranges are
 * checked by drawing thousands of values from a fixed seed, so a run gives the same result each
 * time.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

TEST(RandomTest, SameSeedReplaysTheSameSequence) {
  RandomSource a(42), b(42), c(43);
  bool anyDifferent = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    anyDifferent |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(anyDifferent);
  a.SetSeed(42);
  b.SetSeed(42);
  EXPECT_EQ(a.Value(), b.Value());
}

TEST(RandomTest, IntegerRangeExcludesTheTopAndCoversEveryValue) {
  RandomSource r(7);
  std::vector<int> seen(5, 0);
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    ++seen[v + 2];
  }
  // 2000 draws over the five values -2 to 2 average 400 each, so 300 leaves room for chance.
  for (int count : seen) EXPECT_GT(count, 300);
}

TEST(RandomTest, EmptyIntegerRangeGivesTheMinimum) {
  RandomSource r;
  EXPECT_EQ(r.Range(0, 0), 0);
  EXPECT_EQ(r.Range(4, 1), 4);
  // The span is 2^32 - 1, which does not fit in an int.
  const int wide = r.Range(INT32_MIN, INT32_MAX);  // no overflow on the full span
  EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  RandomSource r(3);
  float lo = 10, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    const float v = r.Range(3.0f, 10.0f);
    ASSERT_GE(v, 3.0f);
    ASSERT_LE(v, 10.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_LT(lo, 3.1f);
  EXPECT_GT(hi, 9.9f);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, ProcessSourceIsSeedable) {
  Random::SetSeed(99);
  const int first = Random::Range(0, 1 << 30);
  Random::SetSeed(99);
  EXPECT_EQ(Random::Range(0, 1 << 30), first);
  EXPECT_EQ(Random::Seed(), 99u);
  // Random is shared by the whole process, so the default seed is put back for later tests.
  Random::SetSeed(RandomSource::kDefaultSeed);
}

}  // namespace
}  // namespace eng
