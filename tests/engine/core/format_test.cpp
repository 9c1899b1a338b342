/*
 * Checks the text formatting functions: composite formats with numbered items, fixed and grouped
 * decimals, padded integers and the shortest text that reads back as the same number. Most checks
 * are tables of a value and its exact expected text, so a change in rounding or sign handling
 * shows up as a differing string. Malformed items must stay in the output and be logged.
 */
#include "engine/core/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"

namespace eng {
namespace {

TEST(FormatTest, CompositeFormats) {
  struct Case {
    std::string expected, actual;
  };
  // D pads the digits and leaves the sign out of the count, so -5 with D2 gives -05, and it rounds
  // fractions first: 7.6 becomes 8, then 08. A minus sign survives only if a nonzero digit does:
  // -0.2 with F0 is 0, but -0.45 with F1 is -0.5.
  const Case cases[] = {
      {"05:07", Format("{0:D2}:{1:D2}", 5, 7)},
      {"123:-05", Format("{0:D2}:{1:D2}", 123, -5)},
      {"a b a", Format("{0} {1} {0}", "a", std::string("b"))},
      {"3", Format("{0:F0}", 2.5)},
      {"-3", Format("{0:F0}", -2.5)},
      {"0.4", Format("{0:F1}", 0.35f)},  // the float's shortest text is 0.35
      {"1.01", Format("{0:F2}", 1.005)},
      {"12.00", Format("{0:F}", 12)},
      {"1,234,568", Format("{0:N0}", 1234567.5)},
      {"-1,000.50", Format("{0:N2}", -1000.5)},
      {"999", Format("{0:N0}", 999)},
      {"0.1", Format("{0}", 0.1f)},
      {"True/False", Format("{0}/{1}", true, false)},
      {"{0} }", Format("{{0}} }}", 1)},
      {"[   42][42   ]", Format("[{0,5}][{0,-5}]", 42)},
      {"08", Format("{0:D2}", 7.6f)},
      {"x 3", Format("x {0}", {FormatArg(3)})},
      {"0", Format("{0:F0}", -0.2)},  // never "-0"
      {"-0.5", Format("{0:F1}", -0.45f)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatTest, BadItemsAreLoggedAndLeftInTheText) {
  LogCapture log;
  EXPECT_EQ(Format("{0} {1}", 5), "5 {1}");
  EXPECT_EQ(Format("{x}", 5), "{x}");
  EXPECT_EQ(Format("tail {0", 5), "tail {0");
  // One line for each bad item: an index without an argument, a name instead of a number, and a
  // brace that is not closed.
  EXPECT_EQ(log.Count("Format:"), 3u);
}

TEST(FormatTest, FixedDecimalsRoundHalvesAwayFromZero) {
  struct Case {
    double v;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {0.5, 0, "1"},   {1.5, 0, "2"},      {2.5, 0, "3"},        {-0.5, 0, "-1"},  {0.125, 2, "0.13"},
      {9.995, 2, "10.00"}, {99.5, 0, "100"}, {0.0004, 3, "0.000"}, {1e21, 0, "1000000000000000000000"},
      {123.456, 1, "123.5"}, {0, 2, "0.00"}, {7, 0, "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToStringF(c.v, c.decimals), c.expected) << c.v;
  // The stored float lies just below 2.675, so rounding its binary value would give 2.67. Rounding
  // starts from the shortest decimal text instead, where the last 5 is a true half.
  EXPECT_EQ(ToStringF(2.675f, 2), "2.68");
  EXPECT_EQ(ToStringN(1234.5f, 0), "1,235");
  EXPECT_EQ(ToStringD(-7, 3), "-007");
  // The smallest long long has no positive counterpart, so its digits cannot be had by simply
  // negating it.
  EXPECT_EQ(ToStringD(std::numeric_limits<long long>::min(), 1), "-9223372036854775808");
}

TEST(FormatTest, RoundTripTextIsShortestAndReadsBack) {
  struct Case {
    float v;
    const char* expected;
  };
  // Plain notation ends where the type's sure digits do: 1234567 stays plain as a float, while
  // 1E+07 takes an exponent. For doubles the switch comes at 1E+15. On the small side, 0.0001 is
  // still plain and 1E-05 is not.
  const Case cases[] = {
      {0.1f, "0.1"},       {1.0f, "1"},          {-2.5f, "-2.5"},     {0.0f, "0"},
      {1e-5f, "1E-05"},    {0.0001f, "0.0001"},  {1234567.0f, "1234567"}, {12345678.0f, "1.2345678E+07"},
      {1e7f, "1E+07"},     {3.4028235e38f, "3.4028235E+38"}, {0.3f, "0.3"}, {100.0f, "100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToStringRoundTrip(c.v), c.expected);
    EXPECT_EQ(std::stof(ToStringRoundTrip(c.v)), c.v);
  }
  EXPECT_EQ(ToStringRoundTrip(0.1), "0.1");
  EXPECT_EQ(ToStringRoundTrip(1e15), "1E+15");
  EXPECT_EQ(ToStringRoundTrip(123456789012345.0), "123456789012345");
  EXPECT_EQ(ToStringRoundTrip(std::nanf("")), "NaN");
  EXPECT_EQ(ToStringRoundTrip(-std::numeric_limits<float>::infinity()), "-Infinity");
}

}  // namespace
}  // namespace eng
