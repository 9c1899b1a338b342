// Local date and time as 100-nanosecond ticks since 0001-01-01 00:00, the form in which the
// game stores points in time, and the one short date text used in day-scoped keys.
#pragma once
#include <cstdint>
#include <string>

namespace eng {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;

struct CivilDateTime {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

int64_t TicksFromCivil(const CivilDateTime& t);
// Ticks below 0 are clamped to 0001-01-01.
CivilDateTime CivilFromTicks(int64_t ticks);
// "2026/12/27": four-digit year, two-digit month and day.
std::string ShortDateText(int64_t ticks);
// The machine's local wall clock now.
int64_t LocalNowTicks();

}  // namespace eng
