#include "levels/daily.h"

#include <cstdio>
#include <stdexcept>

#include "levels/generator.h"

namespace levels {

// Days from civil dates and back, in the proleptic Gregorian calendar (H. Hinnant's method).
std::int64_t dayNumber(const Date& d) {
  const std::int64_t y = d.year - (d.month <= 2);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date dateOfDay(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
  return {year, month, day};
}

int weekday(const Date& date) {
  // 1970-01-01 was a Thursday (3 counting from Monday).
  const std::int64_t w = (dayNumber(date) + 3) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

std::optional<Date> parseDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto digits = [&](std::size_t from, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  Date d;
  if (!digits(0, 4, d.year) || !digits(5, 2, d.month) || !digits(8, 2, d.day)) return std::nullopt;
  if (d.year < 2000 || d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
  // A day past the month's end comes back as another date.
  if (!(dateOfDay(dayNumber(d)) == d)) return std::nullopt;
  return d;
}

std::string formatDate(const Date& d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buffer;
}

std::pair<int, int> dailyBand(const Date& date) {
  // Monday easiest, Sunday hardest; bands the generator fills in a few tens of milliseconds.
  static constexpr std::pair<int, int> kBands[7] = {{3, 5}, {5, 7}, {6, 8}, {8, 10}, {9, 11}, {11, 13}, {12, 14}};
  return kBands[weekday(date)];
}

std::uint64_t dailySeed(const Date& date) {
  // The date as the number 20260105 for 2026-01-05: readable in logs, and never reused.
  return static_cast<std::uint64_t>(date.year) * 10000 + static_cast<std::uint64_t>(date.month) * 100 +
         static_cast<std::uint64_t>(date.day);
}

DailyLevel dailyLevel(const Date& date) {
  const auto [lo, hi] = dailyBand(date);
  GenerateOptions o;
  o.size = 6;
  o.minMoves = lo;
  o.maxMoves = hi;
  o.count = 1;
  o.seed = dailySeed(date);
  o.threads = 1;
  // A small search: one climb per round, small components. Changing any of these changes every
  // day's level, in the game too.
  o.tasksPerRound = 1;
  o.stepsPerClimb = 40;
  o.maxComponent = 3000;
  std::vector<GeneratedLevel> made = generateLevels(o);
  if (made.empty()) throw std::runtime_error("no daily level for " + formatDate(date));
  return DailyLevel{date, made.front().level, made.front().moves, lo, hi};
}

}  // namespace levels
