/*
 * Converts between calendar fields and ticks through a day count in which 0001-01-01 is day 0.
 * Both directions count years from March, which puts the leap day last, and work in 400-year eras
 * of 146097 days.
 */
#include "engine/platform/date_ticks.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace eng {
namespace {
// Days from 0001-01-01 in the proleptic Gregorian calendar (Howard Hinnant's civil algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: April
  // gives 155 / 5 = 31. For 0001-01-01 the result is 306, which the final subtraction brings to 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysFromMarch0000 = era * 146097 + doe;
  return daysFromMarch0000 - 306;  // 0000-03-01 is 306 days before 0001-01-01
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  int64_t z = days + 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The divisions take out leap days before dividing by 365. Day 1460, the leap day closing the
  // fourth year, gives 1459 / 365 = 3; without them it would give 4, the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}
}  // namespace

int64_t TicksFromCivil(const CivilDateTime& t) {
  int64_t days = DaysFromCivil(t.year, t.month, t.day);
  int64_t seconds = days * 86'400 + t.hour * 3600 + t.minute * 60 + t.second;
  return seconds * kTicksPerSecond;
}

CivilDateTime CivilFromTicks(int64_t ticks) {
  // Division truncates toward zero, so negative ticks would give a negative time of day.
  if (ticks < 0) ticks = 0;
  CivilDateTime out;
  int64_t days = ticks / kTicksPerDay;
  int64_t secondOfDay = (ticks % kTicksPerDay) / kTicksPerSecond;
  CivilFromDays(days, out.year, out.month, out.day);
  out.hour = static_cast<int>(secondOfDay / 3600);
  out.minute = static_cast<int>(secondOfDay / 60 % 60);
  out.second = static_cast<int>(secondOfDay % 60);
  return out;
}

std::string ShortDateText(int64_t ticks) {
  CivilDateTime t = CivilFromTicks(ticks);
  // Room for the longest case: three ints of 11 characters, two slashes and the terminator make
  // 36.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.year, t.month, t.day);
  return buf;
}

int64_t LocalNowTicks() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  CivilDateTime civil{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  // Nanoseconds within the second, in ticks: 123456789 becomes 1234567. The remainder is negative
  // for a clock before 1970.
  int64_t subSecond = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1'000'000'000 / 100;
  if (subSecond < 0) subSecond += kTicksPerSecond;
  return TicksFromCivil(civil) + subSecond;
}

}  // namespace eng
